/*
 * Writes a file so that the target is replaced only once the new content is complete. The
 * constructor checks the target and opens a temporary file in the target's folder. commit flushes,
 * syncs and closes that file, then renames it over the target. abandon removes the temporary and
 * throws, and the destructor removes it when commit never succeeded. checkWritable runs only the
 * constructor's checks and its file creation, and the probe's destructor deletes what it made, so
 * a bad --out fails before a render does any work.
 */
#include "effect_host/replacing_file.h"

#include "effect_host/host_error.h"
#include "effect_host/shown_text.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Brightloom::EffectHost {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;  // as the system's own path lookup allows

#ifdef _WIN32
std::string lastSystemError() {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        GetLastError(), 0, text, sizeof text, nullptr);
    std::string message(text, length);
    // Trailing periods and line breaks are trimmed so that the system message fits inside the
    // caller's sentence.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(GetLastError()) : message;
}
#endif

// The longest file name that the file system of `folder` takes, and the length of a name in its units.
#ifdef _WIN32
constexpr const char* kNameUnits = "characters";
std::size_t nameLength(const fs::path& name) { return name.wstring().size(); }
std::size_t longestName(const fs::path& folder) {
    std::error_code error;
    wchar_t root[MAX_PATH + 1] = {};
    DWORD longest = 0;
    if (GetVolumePathNameW(fs::absolute(folder, error).c_str(), root, MAX_PATH + 1) &&
        GetVolumeInformationW(root, nullptr, 0, nullptr, &longest, nullptr, nullptr, 0) && longest > 0)
        return longest;
    return 255;  // the long names of NTFS and FAT, where the volume cannot be asked
}
#else
constexpr const char* kNameUnits = "bytes";
std::size_t nameLength(const fs::path& name) { return name.string().size(); }
std::size_t longestName(const fs::path& folder) {
    // errno is cleared first because pathconf returns -1 both when there is no limit (errno left
    // unchanged) and on error (errno set).
    errno = 0;
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest > 0)
        return std::size_t(longest);
    return errno == 0 ? SIZE_MAX : NAME_MAX;  // a file system without a limit, or one that cannot be asked
}
#endif

// Follows symbolic links from `path` to the name that a new file would get.
fs::path followLinks(fs::path path, const std::string& named) {
    std::error_code error;
    // A relative link resolves against the link's own folder: a link a/b to c becomes a/c. After
    // kMaxLinkHops links, or when a link cannot be read, this throws. The final path may not exist
    // yet, as for a new file.
    for (int hops = 0; fs::is_symlink(fs::symlink_status(path, error)); ++hops) {
        const fs::path next = fs::read_symlink(path, error);
        if (error || hops == kMaxLinkHops)
            throw HostError("cannot write " + named + ": its symbolic link cannot be followed");
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& target) : named_(shownText(target)) {
    if (target.empty())
        throw HostError("cannot write a file without a name");
    // Links are followed so that the rename at commit replaces the file a link points to, not the
    // link itself.
    const fs::path path = followLinks(fs::path(target), named_);
    target_ = path.string();

    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status))
            throw HostError("cannot write " + named_ + ": it is not a regular file");
        // Records the target's permission bits. abandon and commit take a non-negative value to
        // mean a file was already there.
        existingMode_ = static_cast<int>(status.permissions() & fs::perms::mask);
    }
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error))
        throw HostError("cannot write " + named_ + ": its folder " + shownText(folder.string()) + " does not exist");
    if (!path.has_filename())
        throw HostError("cannot write " + named_ + ": it names a folder, not a file");
    // Else only the rename at commit() would refuse the name, after the caller's work.
    const std::size_t length = nameLength(path.filename());
    const std::size_t longest = longestName(folder);
    if (length > longest)
        throw HostError("cannot write " + named_ + ": its file name of " + std::to_string(length) + " " + kNameUnits +
                        " is longer than the " + std::to_string(longest) + " that its folder takes");

#ifdef _WIN32
    char name[MAX_PATH + 1] = {};
    if (GetTempFileNameA(folder.string().c_str(), "bl", 0, name) == 0)
        throw HostError("cannot write " + named_ + ": no new file can be made in its folder " +
                        shownText(folder.string()) + " (" + lastSystemError() + ")");
    temporary_ = name;
    file_ = std::fopen(name, "wb");
#else
    // A hidden name beside the target, unique by mkstemp, made readable as the target will be at commit.
    std::string pattern = (folder / ("." + path.filename().string().substr(0, 200) + ".tmp-XXXXXX")).string();
    // mkstemp replaces the six X characters with a unique suffix and creates the file. The
    // target's name is cut to 200 bytes inside the pattern.
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
        throw HostError("cannot write " + named_ + ": no new file can be made in its folder " +
                        shownText(folder.string()) + " (" + std::strerror(errno) + ")");
    temporary_ = pattern;
    file_ = ::fdopen(descriptor, "wb");
    // When fdopen fails, the descriptor is closed and fdopen's errno is restored for the message
    // that follows.
    if (!file_) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
    }
#endif
    // abandon always throws, so a constructed object always holds an open file.
    if (!file_)
        abandon(std::strerror(errno));
}

// When commit never succeeded, the temporary is removed and the target is left untouched.
ReplacingFile::~ReplacingFile() {
    if (file_)
        std::fclose(file_);
    if (!temporary_.empty())
        std::remove(temporary_.c_str());
}

// Always throws. It mentions the kept file only when the target existed at construction.
void ReplacingFile::abandon(const std::string& why) {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    std::remove(temporary_.c_str());
    temporary_.clear();
    throw HostError("cannot write " + named_ + ": " + why +
                    (existingMode_ >= 0 ? "; the file that was there is kept" : ""));
}

void ReplacingFile::commit() {
    if (!file_)
        throw HostError("cannot write " + named_ + ": the file was already committed");
    // errno is cleared so that the strerror below describes this flush.
    errno = 0;
    if (std::fflush(file_) != 0)
        abandon(std::strerror(errno));
    if (std::ferror(file_))
        abandon("a write to the disk failed");
#ifdef _WIN32
    if (_commit(_fileno(file_)) != 0)
        abandon(std::strerror(errno));
#else
    // mkstemp makes the file private; give it the permissions of the file it replaces, or the usual ones.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // umask can only be read by setting it, so it was set to 0 and restored just above. A new
    // target gets 0666 less the umask: umask 022 gives 0644.
    const mode_t mode = existingMode_ >= 0 ? mode_t(existingMode_) : mode_t(0666 & ~mask);
    // fsync runs before the rename, so the data is on disk before the target's name points to it.
    if (::fchmod(::fileno(file_), mode) != 0 || ::fsync(::fileno(file_)) != 0)
        abandon(std::strerror(errno));
#endif
    // file_ is cleared before the result is checked, so abandon does not close the file a second
    // time.
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0)
        abandon(std::strerror(errno));
#ifdef _WIN32
    if (!MoveFileExA(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        abandon(lastSystemError());
#else
    // The rename replaces the target in one step on POSIX; on failure abandon removes the
    // temporary.
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        abandon(std::strerror(errno));
#endif
    // Clearing the name keeps the destructor from deleting the renamed file; a second commit
    // throws because file_ is null.
    temporary_.clear();
}

// The probe creates a temporary file, and its destructor then removes it, which shows the folder
// takes new files.
void ReplacingFile::checkWritable(const std::string& target) { ReplacingFile probe(target); }

}  // namespace Brightloom::EffectHost
