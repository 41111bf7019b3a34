// The few GL entry points and enums the tests use, fetched through wglGetProcAddress while a context is
// current: the tests look at real GL state without any binding library in between.
#pragma once

#include "win32_gl/windows_gl.h"

namespace win32_gl_test {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLboolean = unsigned char;

constexpr GLenum GL_NO_ERROR = 0;
constexpr GLenum GL_VENDOR = 0x1F00;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_VERSION = 0x1F02;
constexpr GLenum GL_MAJOR_VERSION = 0x821B;
constexpr GLenum GL_MINOR_VERSION = 0x821C;
constexpr GLenum GL_CONTEXT_FLAGS = 0x821E;
constexpr GLenum GL_CONTEXT_PROFILE_MASK = 0x9126;
constexpr GLint GL_CONTEXT_CORE_PROFILE_BIT = 0x1;
constexpr GLint GL_CONTEXT_COMPATIBILITY_PROFILE_BIT = 0x2;
constexpr GLint GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT = 0x1;
constexpr GLint GL_CONTEXT_FLAG_DEBUG_BIT = 0x2;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
constexpr GLenum GL_RGBA = 0x1908;
constexpr GLenum GL_RGBA8 = 0x8058;
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLboolean GL_TRUE = 1;

struct GlApi {
    const unsigned char* (*GetString)(GLenum name) = nullptr;
    void (*GetIntegerv)(GLenum name, GLint* values) = nullptr;
    GLenum (*GetError)() = nullptr;
    void (*GenTextures)(GLsizei count, GLuint* textures) = nullptr;
    void (*DeleteTextures)(GLsizei count, const GLuint* textures) = nullptr;
    void (*BindTexture)(GLenum target, GLuint texture) = nullptr;
    GLboolean (*IsTexture)(GLuint texture) = nullptr;
    void (*TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                       GLenum format, GLenum type, const void* pixels) = nullptr;
    void (*GetTexImage)(GLenum target, GLint level, GLenum format, GLenum type, void* pixels) = nullptr;
    void (*Finish)() = nullptr;

    // Fetches every entry point; a context must be current. False if one is missing.
    bool load();
    GLint integer(GLenum name) const;
    // GL_MAJOR_VERSION * 10 + GL_MINOR_VERSION, e.g. 45 for 4.5.
    int version() const;
};

}  // namespace win32_gl_test
