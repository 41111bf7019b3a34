// The folder the gallery writes into. It is the gallery's own once it holds the gallery's mark file; until
// then the gallery writes no file over one that is already there. Files are replaced whole or not at all.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Brightloom::Gallery {

// Enough of a file's identity to tell whether it was written again.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    timespec modified{};
};
FileStamp stampOf(const std::filesystem::path& file);
bool operator==(const FileStamp& a, const FileStamp& b);
inline bool operator!=(const FileStamp& a, const FileStamp& b) { return !(a == b); }

class OutputFolder {
public:
    static constexpr const char* kMarkFile = ".brightloom-gallery";

    // Creates the folder when it is missing. Throws GalleryError when it cannot.
    explicit OutputFolder(const std::filesystem::path& folder);

    // Makes the folder the gallery's. Throws GalleryError, writing nothing, when it is not yet the gallery's
    // and already holds one of `files`.
    void claim(const std::vector<std::string>& files);

    const std::filesystem::path& path() const { return folder_; }
    std::filesystem::path file(const std::string& name) const { return folder_ / name; }

    // `write` fills a temporary file beside the target, which then replaces the target in one rename.
    // Throws GalleryError (the target left as it was) when writing or renaming fails.
    void writeWhole(const std::string& name, const std::function<void(const std::string& temporary)>& write);

private:
    std::filesystem::path folder_;
};

}  // namespace Brightloom::Gallery
