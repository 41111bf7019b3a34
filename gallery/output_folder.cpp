/*
 * Keeps the gallery's output folder on disk. The constructor resolves the folder to an absolute,
 * normalised path and creates it. claim refuses a folder without the mark file that holds any of
 * the given names, and writeWhole puts each file in place with a single rename of a temporary
 * beside it. stampOf and its comparison record inode and modification time, so callers can tell
 * whether a file was rewritten. writeWhole does not check the mark itself, so the protection claim
 * gives holds only when claim runs before any write.
 */
#include "gallery/output_folder.h"

#include "gallery/gallery_error.h"

#include "effect_host/shown_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace Brightloom::Gallery {

namespace fs = std::filesystem;
using EffectHost::shownText;

// A failed stat, for a missing file or any other error, gives the default stamp with exists false,
// inode 0 and a zero time, so any two failures compare equal.
FileStamp stampOf(const fs::path& file) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0)
        return {};
    return {true, status.st_ino, status.st_mtim};
}

bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.exists == b.exists && a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

// Normalising after making the path absolute drops "." and ".." parts from every path that file()
// and the messages build. The is_directory check catches the case where no error is reported but
// the path is still not a folder.
OutputFolder::OutputFolder(const fs::path& folder) : folder_(fs::absolute(folder).lexically_normal()) {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error || !fs::is_directory(folder_))
        throw GalleryError("cannot make the folder " + shownText(folder_.string()) + ": " +
                           (error ? error.message() : "a file of that name is in the way"));
}

void OutputFolder::claim(const std::vector<std::string>& files) {
    const fs::path mark = file(kMarkFile);
    // A folder that already carries the mark is the gallery's own, so its files may be overwritten
    // without checking any name.
    if (fs::exists(mark))
        return;
    for (const std::string& name : files)
        if (fs::exists(file(name)))
            throw GalleryError(shownText(folder_.string()) + " already holds " + name +
                               ", which the gallery did not write; the gallery overwrites no file of yours, so "
                               "choose another folder with --out.");
    // The mark is written only after every name has passed, so a refused folder gains no mark
    // file.
    std::ofstream stream(mark);
    stream << "This folder holds pictures written by the Brightloom gallery; it rewrites them when run again.\n";
    if (!stream.flush())
        throw GalleryError("cannot write " + shownText(mark.string()));
}

void OutputFolder::writeWhole(const std::string& name, const std::function<void(const std::string&)>& write) {
    const fs::path target = file(name);
    // The temporary sits in the target's own folder, so the rename never crosses filesystems. The
    // process id keeps two runs writing the same name from sharing one temporary, and the leading
    // dot hides it from plain listings.
    const fs::path temporary = file("." + name + ".tmp-" + std::to_string(getpid()));
    try {
        write(temporary.string());
    } catch (const std::exception& failure) {
        // Cleanup errors are dropped so that the write's own failure is the one reported.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw GalleryError("cannot write " + shownText(target.string()) + ": " + failure.what());
    }
    std::error_code error;
    // rename replaces an existing target in one step, so the target is either the old file or the
    // complete new one.
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw GalleryError("cannot write " + shownText(target.string()) + ": " + error.message());
    }
}

}  // namespace Brightloom::Gallery
