/*
 * Maps a regular file read-only and whole: it opens the file without blocking, uses fstat to
 * refuse anything but a regular file, and maps its length privately. An empty file comes back with
 * null data and size 0. The descriptor closes when mapFile returns, while the mapping lives on
 * until the shared_ptr's deleter unmaps it.
 */
#include "effect_host/mapped_file.h"

#include "effect_host/host_error.h"
#include "effect_host/shown_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Brightloom::EffectHost {

namespace {

// Owns a descriptor and closes it on every way out of mapFile, throws included.
class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~OpenFile() {
        if (fd_ >= 0)
            close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

FileBytes mapFile(const std::string& path) {
    // Without blocking, so that a pipe or a device gets its sentence instead of a wait.
    const OpenFile file(path);
    if (file.fd() < 0)
        throw HostError(shownText(path) + ": " + std::strerror(errno));
    struct stat status {};
    if (fstat(file.fd(), &status) != 0)
        throw HostError(shownText(path) + ": " + std::strerror(errno));
    // Refuses pipes, devices and directories, which the non-blocking open let through.
    if (!S_ISREG(status.st_mode))
        throw HostError(shownText(path) + ": not a regular file");
    FileBytes bytes;
    bytes.size = std::uint64_t(status.st_size);
    if (bytes.size == 0)
        return bytes;  // nothing to map (and mmap takes no empty mapping)
    static_assert(sizeof(std::size_t) >= sizeof(std::uint64_t), "a 64-bit host maps any file's length");
    const std::size_t length = static_cast<std::size_t>(bytes.size);
    void* address = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, file.fd(), 0);
    if (address == MAP_FAILED)
        throw HostError(shownText(path) + ": cannot be mapped into memory (" + std::strerror(errno) + ")");
    // The deleter captures the length because munmap needs the same length that was mapped.
    bytes.data = std::shared_ptr<const std::uint8_t>(
        static_cast<const std::uint8_t*>(address),
        [length](const std::uint8_t* mapped) { munmap(const_cast<std::uint8_t*>(mapped), length); });
    return bytes;
}

}  // namespace Brightloom::EffectHost
