// Copies of a file cut short, as a truncated download or a full disk leaves them.
#pragma once

#include <cstddef>
#include <string>

namespace Brightloom::EffectHost::Testing {

// Writes the first `bytes` bytes of `from` (all of it when shorter) to `to`; returns `to`.
std::string writeCutCopy(const std::string& from, std::size_t bytes, const std::string& to);

}  // namespace Brightloom::EffectHost::Testing
