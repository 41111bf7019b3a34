// Pixels between the host's 8-bit worlds and GL, in memory order both ways: a pixel's bytes alpha, red,
// green, blue land in GL's red, green, blue, alpha, and memory row 0 (the top row) is GL row 0.
#pragma once

#include "gl_core/namespace.h"

#include <cstdint>

#include <glbinding/gl/types.h>

#include <host_api/effect_api.h>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

// The pixel-format tag of a world.
enum class WorldFormat : std::uint32_t {
    argb = 0x62677261,  // 8-bit PF_Pixel, the only format the effects pass
    ae16 = 0x36316561,  // 16-bit: known, not transferred
    ae32 = 0x32336561,  // 32-bit float: known, not transferred
};

// A new GL_RGBA32F texture holding the world (the caller deletes it), with the values the later steps
// of the render need: 4 bytes per pixel, GL_UNSIGNED_BYTE and the shaders' multiplier 1.0.
// Throws the integer 516 for a format other than argb, a world without pixels or with a row layout GL
// cannot step through. Throws GLOutOfMemory, leaving no texture behind, for a world that the driver cannot
// hold (larger than its textures, or a texture it has no memory for, which it reports as GL_OUT_OF_MEMORY or
// by leaving the texture without storage), and when GL ran out of memory since its error flags were last
// cleared (at the render's begin).
gl::GLuint uploadWorldTexture(WorldFormat format, PF_EffectWorld* world, PF_InData* in_data,
                              std::uint64_t& bytesPerPixel, gl::GLenum& pixelType, float& multiplier);

// Reads the bound read framebuffer's colour attachment 0 (width x height, channels already in the host's
// order) through a host memory handle into the output world, row by row, without flipping; only the
// overlap of the image and the world is written. Throws 13 when the "PF Handle Suite" is missing, 4 when
// the host has no memory for the image, 516 for bad arguments or a world without pixels; throws
// GLOutOfMemory when GL ran out of memory since its error flags were last cleared (at the render's begin:
// the resolve, the copy pass, the read itself). The output world is left unwritten in each of these cases.
void readbackWorld(std::int32_t width, std::int32_t height, PF_EffectWorld* output, PF_InData* in_data,
                   WorldFormat format, std::uint64_t bytesPerPixel, gl::GLenum pixelType);

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
