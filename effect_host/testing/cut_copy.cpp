/*
 * Copies the head of a file: reads up to `bytes` bytes and writes only gcount, what the read got,
 * so a shorter source is copied whole.
 */
#include "effect_host/testing/cut_copy.h"

#include <fstream>
#include <vector>

namespace Brightloom::EffectHost::Testing {

std::string writeCutCopy(const std::string& from, std::size_t bytes, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::vector<char> head(bytes);
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    std::ofstream(to, std::ios::binary | std::ios::trunc).write(head.data(), in.gcount());
    return to;
}

}  // namespace Brightloom::EffectHost::Testing
