// A file that is written in full or not at all. The bytes go to a new temporary file in the target's folder,
// which takes the target's place (one rename) only when commit() succeeds. On every other way out the
// temporary is removed and whatever was at the target stays as it was: a failed or interrupted write never
// leaves a partial file under the target's name and never deletes the file the user had.
//
// A target that is a symbolic link is written where the link points, so the link stays a link. A target
// that exists but is not a regular file (a folder, a device such as /dev/full) is refused.
#pragma once

#include <cstdio>
#include <string>

namespace Brightloom::EffectHost {

class ReplacingFile {
public:
    // Creates the temporary. Throws HostError when the target cannot be replaced: its folder is missing or
    // does not take new files, the target is not a regular file, or its name is longer than the folder's file
    // system takes.
    explicit ReplacingFile(const std::string& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Where the bytes go until commit().
    std::FILE* stream() { return file_; }
    const std::string& temporaryPath() const { return temporary_; }

    // Flushes the bytes to the disk and puts the file in the target's place. Throws HostError when a write,
    // the flush or the rename fails; the target is then untouched and the temporary removed.
    void commit();

    // Gives up: removes the temporary and throws HostError with `why`, saying that the target is kept.
    [[noreturn]] void abandon(const std::string& why);

    // Throws HostError, as the constructor does, when the target could not be written; leaves nothing behind.
    static void checkWritable(const std::string& target);

private:
    std::string named_;   // the target as the caller named it, for messages
    std::string target_;  // where the file goes (a link's destination)
    std::string temporary_;
    std::FILE* file_ = nullptr;
    int existingMode_ = -1;  // the permission bits of the file being replaced, -1 when there is none
};

}  // namespace Brightloom::EffectHost
