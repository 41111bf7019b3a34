// What images the stand-in host takes in: no side longer than the largest canvas the deliverables accept
// (16384 pixels, the largest texture and renderbuffer of llvmpipe, the driver they run on here), and all the
// images it holds for one render (canvas, layer images, their reduced copies, output) within one bound.
#pragma once

#include <cstdint>

namespace Brightloom::EffectHost {

constexpr int kMaxImageSide = 16384;
constexpr std::uint64_t kMaxImageMemory = std::uint64_t(4) << 30;  // 4 GiB: four images of the largest size

// Bytes of an 8-bit ARGB image without row padding.
constexpr std::uint64_t imageBytes(std::uint64_t width, std::uint64_t height) { return width * height * 4; }

}  // namespace Brightloom::EffectHost
