// PNG files whose size matters and whose pixels do not: black, one bit a pixel, written a row at a time, so
// that a test can hand the host an image of any size without holding it.
#pragma once

#include <string>

namespace Brightloom::EffectHost::Testing {

// Writes a black PNG of width x height to `path`; returns `path`. Throws std::runtime_error when it cannot.
std::string writeBlankPng(const std::string& path, int width, int height);

}  // namespace Brightloom::EffectHost::Testing
