// PNG files to and from host worlds: 8-bit straight-alpha RGBA on disk, the host's ARGB in memory.
#pragma once

#include "effect_host/png_reader.h"
#include "effect_host/world.h"

#include <string>

namespace Brightloom::EffectHost {

// The size a PNG's header declares, read and checked as PngReader does (png_reader.h).
PngSize readPngSize(const std::string& path);

// A PNG of any colour type, bit depth and interlacing as an 8-bit ARGB world of its size, read as PngReader
// does. Throws HostError when the file cannot be read.
World readPng(const std::string& path);

// Writes the world's pixels (not its row padding) through a ReplacingFile: the file at `path` is replaced
// only by a complete PNG. Throws HostError when the file cannot be written, leaving `path` as it was.
void writePng(const std::string& path, const World& world);

}  // namespace Brightloom::EffectHost
