// What images the stand-in host takes in: no side longer than the graphics driver's textures and targets
// (driver_limits.h), the largest canvas the deliverables can accept, and all the images it holds for one
// render (canvas, layer images, their reduced copies, output) within one bound.
#pragma once

#include "effect_host/driver_limits.h"

#include <cstdint>

namespace Brightloom::EffectHost {

constexpr int kMaxImageSide = kDriverLargestSide;
constexpr std::uint64_t kMaxImageMemory = std::uint64_t(4) << 30;  // 4 GiB: four images of the largest size

// Bytes of an 8-bit ARGB image without row padding.
constexpr std::uint64_t imageBytes(std::uint64_t width, std::uint64_t height) { return width * height * 4; }

}  // namespace Brightloom::EffectHost
