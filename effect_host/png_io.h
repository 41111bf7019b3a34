// PNG files to and from host worlds: 8-bit straight-alpha RGBA on disk, the host's ARGB in memory.
#pragma once

#include "effect_host/world.h"

#include <string>

namespace Brightloom::EffectHost {

struct PngSize {
    int width = 0;
    int height = 0;
};

// Reads only the header: the size the PNG declares. Throws HostError for a file that cannot be read, is not
// a PNG, declares more than kMaxImageSide pixels a side (image_limits.h), or is too short to hold the pixels
// it declares (deflate packs at most 1032 bytes into one).
PngSize readPngSize(const std::string& path);

// Reads a PNG of any colour type, bit depth and interlacing into an 8-bit ARGB world of its size, decoding
// straight into the world after the header checks of readPngSize. Palette, grey and transparency (tRNS)
// become ARGB, opaque where the file has no alpha; 16-bit samples are scaled to 8 bits as stored
// (round(v * 255 / 65535)), with no gamma conversion. Throws HostError when the file cannot be read.
World readPng(const std::string& path);

// Writes the world's pixels (not its row padding) through a ReplacingFile: the file at `path` is replaced
// only by a complete PNG. Throws HostError when the file cannot be written, leaving `path` as it was.
void writePng(const std::string& path, const World& world);

}  // namespace Brightloom::EffectHost
