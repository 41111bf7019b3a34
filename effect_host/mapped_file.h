// A file's bytes, mapped read-only into the host's memory instead of read: a page is read only when it is
// first touched, so that a file of any size that the system can map costs address space, not memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Brightloom::EffectHost {

struct FileBytes {
    std::shared_ptr<const std::uint8_t> data;  // the mapping goes when the last copy does; null when empty
    std::uint64_t size = 0;
};

// Maps the regular file at `path`; throws HostError ("<path>: ...") when it is missing, not a regular file
// or cannot be mapped.
FileBytes mapFile(const std::string& path);

}  // namespace Brightloom::EffectHost
