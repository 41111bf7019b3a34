// PNG files to and from host worlds: 8-bit straight-alpha RGBA on disk, the host's ARGB in memory.
#pragma once

#include "effect_host/world.h"

#include <string>

namespace Brightloom::EffectHost {

// Reads any PNG (converted to 8-bit ARGB). Throws HostError for unreadable files or images larger than a
// world may be.
World readPng(const std::string& path);
// Writes the world's pixels (not its row padding). Throws HostError when the file cannot be written.
void writePng(const std::string& path, const World& world);

}  // namespace Brightloom::EffectHost
