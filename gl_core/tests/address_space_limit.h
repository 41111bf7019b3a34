// Makes the graphics driver run out of memory for real: while an AddressSpaceLimit lives, the process may
// map only what it maps now plus a headroom (RLIMIT_AS), so that an allocation larger than the headroom
// fails however much memory the machine has. The limit that held before comes back at the end.
// Address space that the process already holds mapped and unused (the malloc arena of a thread that has
// ended, say) still takes such an allocation: limit in a fresh process (fresh_process.h).
//
// Render once before limiting: a context's first render builds programs and threads that need memory
// of their own.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace gl_core_test {

constexpr std::uint64_t mebibytes(std::uint64_t count) { return count << 20; }

class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::uint64_t headroom) {
        if (getrlimit(RLIMIT_AS, &previous) != 0)
            throw std::runtime_error("getrlimit(RLIMIT_AS) failed");
        rlimit lowered = previous;
        lowered.rlim_cur = static_cast<rlim_t>(mappedBytes() + headroom);
        if (previous.rlim_cur != RLIM_INFINITY)
            lowered.rlim_cur = std::min(lowered.rlim_cur, previous.rlim_cur);
        if (setrlimit(RLIMIT_AS, &lowered) != 0)
            throw std::runtime_error("setrlimit(RLIMIT_AS) failed");
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &previous); }

    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    // The address space the process has mapped (VmSize).
    static std::uint64_t mappedBytes() {
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        if (!(statm >> pages))
            throw std::runtime_error("/proc/self/statm cannot be read");
        return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    }

private:
    rlimit previous{};
};

}  // namespace gl_core_test
