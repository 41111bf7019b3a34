// What images the stand-in host takes in: no side longer than the graphics driver's textures and targets
// (driver_limits.h), the largest canvas the deliverables can accept, all the images it holds for one render
// (canvas, layer images, their reduced copies, output) within one bound, and no PNG read further than an
// image of its size may take.
#pragma once

#include "effect_host/driver_limits.h"

#include <cstdint>

namespace Brightloom::EffectHost {

constexpr int kMaxImageSide = kDriverLargestSide;
constexpr std::uint64_t kMaxImageMemory = std::uint64_t(4) << 30;  // 4 GiB: four images of the largest size

// Bytes of an 8-bit ARGB image without row padding.
constexpr std::uint64_t imageBytes(std::uint64_t width, std::uint64_t height) { return width * height * 4; }

// How far a PNG is read: twice its image data as the format lays it out (each row behind a filter byte; stored
// deflate blocks and the chunks' framing add far less), and 64 MiB for the other chunks it may carry (colour
// profiles, text). A stream that goes on further is refused instead of being read without end.
constexpr std::uint64_t kPngOtherChunkBytes = std::uint64_t(64) << 20;
constexpr std::uint64_t pngReadLimit(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel) {
    return 2 * height * (1 + (width * bitsPerPixel + 7) / 8) + kPngOtherChunkBytes;
}

}  // namespace Brightloom::EffectHost
