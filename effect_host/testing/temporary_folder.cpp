/*
 * Creates a folder with a unique name under a parent using mkdtemp, throwing with errno's text
 * when it cannot, and deletes the folder with everything in it on destruction.
 */
#include "effect_host/testing/temporary_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace Brightloom::EffectHost::Testing {

TemporaryFolder::TemporaryFolder(const std::string& parent, const std::string& prefix) {
    std::string pattern = parent;
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += prefix + ".XXXXXX";
    // mkdtemp rewrites the six X's in place, so it needs this writable copy ending in a zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot make a folder like " + pattern + ": " + std::strerror(errno));
    path_ = name.data();
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace Brightloom::EffectHost::Testing
