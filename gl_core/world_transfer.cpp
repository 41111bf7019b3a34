#include "gl_core/world_transfer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include <glbinding/gl/gl.h>

#include <host_api/suites.h>

#include "gl_core/gl_out_of_memory.h"
#include "gl_core/suite_scoper.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

namespace {

constexpr std::int32_t argbBytesPerPixel = 4;

[[noreturn]] void fail(int code) { throw code; }

// GL steps through host rows by a whole number of pixels and never backwards.
bool rowLayoutFits(const PF_EffectWorld& world) {
    return world.rowbytes % argbBytesPerPixel == 0 &&
           static_cast<std::int64_t>(world.rowbytes) >= static_cast<std::int64_t>(world.width) * argbBytesPerPixel;
}

PF_Pixel8* firstPixel(PF_EffectWorld* world, PF_InData* in_data) {
    PF_Pixel8* pixels = nullptr;
    in_data->utils->get_pixel_data8(world, nullptr, &pixels);
    return pixels;
}

// Owns a host memory handle for one read-back: unlocked and disposed on every way out.
class HostHandle {
public:
    HostHandle(const PF_HandleSuite2& suite, A_HandleSize size) : suite(suite), handle(suite.host_new_handle(size)) {}
    ~HostHandle() {
        if (locked) {
            suite.host_unlock_handle(handle);
        }
        if (handle) {
            suite.host_dispose_handle(handle);
        }
    }
    HostHandle(const HostHandle&) = delete;
    HostHandle& operator=(const HostHandle&) = delete;

    bool exists() const { return handle != nullptr; }
    unsigned char* lock() {
        void* address = suite.host_lock_handle(handle);
        locked = true;
        return static_cast<unsigned char*>(address);
    }

private:
    const PF_HandleSuite2& suite;
    PF_Handle handle;
    bool locked = false;
};

}  // namespace

gl::GLuint uploadWorldTexture(WorldFormat format, PF_EffectWorld* world, PF_InData* in_data,
                              std::uint64_t& bytesPerPixel, gl::GLenum& pixelType, float& multiplier) {
    if (format != WorldFormat::argb || !world || !in_data || !in_data->utils || !in_data->utils->get_pixel_data8 ||
        world->width < 1 || world->height < 1 || !rowLayoutFits(*world)) {
        fail(PF_Err_BAD_CALLBACK_PARAM);
    }
    // A layer the driver cannot hold is the driver running out of memory, whichever way it says so.
    gl::GLint maxTextureSize = 0;
    gl::glGetIntegerv(gl::GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    if (world->width > maxTextureSize || world->height > maxTextureSize) {
        throw GLOutOfMemory();
    }

    gl::GLuint name = 0;
    gl::glGenTextures(1, &name);
    gl::glBindTexture(gl::GL_TEXTURE_2D, name);
    gl::glTexParameteri(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_MAG_FILTER, static_cast<gl::GLint>(gl::GL_LINEAR));
    gl::glTexParameteri(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_MIN_FILTER, static_cast<gl::GLint>(gl::GL_LINEAR));
    gl::glTexParameteri(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_WRAP_S, static_cast<gl::GLint>(gl::GL_CLAMP_TO_EDGE));
    gl::glTexParameteri(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_WRAP_T, static_cast<gl::GLint>(gl::GL_CLAMP_TO_EDGE));
    gl::glTexImage2D(gl::GL_TEXTURE_2D, 0, static_cast<gl::GLint>(gl::GL_RGBA32F), world->width, world->height, 0,
                     gl::GL_RGBA, gl::GL_FLOAT, nullptr);
    // Some drivers raise GL_OUT_OF_MEMORY, others leave the texture without storage (size 0); either way no
    // pixel is sent.
    const bool outOfMemory = glRanOutOfMemory();
    gl::GLint madeWidth = 0;
    gl::GLint madeHeight = 0;
    gl::glGetTexLevelParameteriv(gl::GL_TEXTURE_2D, 0, gl::GL_TEXTURE_WIDTH, &madeWidth);
    gl::glGetTexLevelParameteriv(gl::GL_TEXTURE_2D, 0, gl::GL_TEXTURE_HEIGHT, &madeHeight);
    if (outOfMemory || madeWidth != world->width || madeHeight != world->height) {
        gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
        gl::glDeleteTextures(1, &name);
        throw GLOutOfMemory();
    }

    multiplier = 1.0f;
    pixelType = gl::GL_UNSIGNED_BYTE;
    bytesPerPixel = argbBytesPerPixel;

    // GL skips the padding at the end of each host row itself: no CPU copy.
    gl::glPixelStorei(gl::GL_UNPACK_ROW_LENGTH, world->rowbytes / argbBytesPerPixel);
    PF_Pixel8* const pixels = firstPixel(world, in_data);
    if (pixels) {
        gl::glTexSubImage2D(gl::GL_TEXTURE_2D, 0, 0, 0, world->width, world->height, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE,
                            pixels);
    }
    gl::glPixelStorei(gl::GL_UNPACK_ROW_LENGTH, 0);
    gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
    if (!pixels) {
        gl::glDeleteTextures(1, &name);
        fail(PF_Err_BAD_CALLBACK_PARAM);
    }
    if (glRanOutOfMemory()) {
        gl::glDeleteTextures(1, &name);
        throw GLOutOfMemory();
    }
    return name;
}

void readbackWorld(std::int32_t width, std::int32_t height, PF_EffectWorld* output, PF_InData* in_data,
                   WorldFormat format, std::uint64_t bytesPerPixel, gl::GLenum pixelType) {
    // The rows are read as packed RGBA bytes; nothing else fits the buffer.
    if (format != WorldFormat::argb || bytesPerPixel != argbBytesPerPixel || pixelType != gl::GL_UNSIGNED_BYTE ||
        width < 0 || height < 0 || !output || !in_data || !in_data->utils || !in_data->utils->get_pixel_data8 ||
        (output->width > 0 && !rowLayoutFits(*output))) {
        fail(PF_Err_BAD_CALLBACK_PARAM);
    }
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixelCount > std::numeric_limits<std::size_t>::max() / bytesPerPixel) {
        fail(PF_Err_OUT_OF_MEMORY);
    }

    SuiteScoper handleSuiteScoper(in_data->pica_basicP, kPFHandleSuite, kPFHandleSuiteVersion2);
    const PF_HandleSuite2& handleSuite = *handleSuiteScoper.get<PF_HandleSuite2>();
    if (pixelCount == 0) {
        return;
    }
    HostHandle handle(handleSuite, pixelCount * bytesPerPixel);
    if (!handle.exists()) {
        fail(PF_Err_OUT_OF_MEMORY);
    }
    unsigned char* const buffer = handle.lock();
    if (!buffer) {
        fail(PF_Err_OUT_OF_MEMORY);
    }

    gl::glReadBuffer(gl::GL_COLOR_ATTACHMENT0);
    gl::glReadPixels(0, 0, width, height, gl::GL_RGBA, pixelType, buffer);
    // The image is whole only if nothing of the render ran out of memory since begin: the effect's
    // drawing, the resolve, the copy pass or this read.
    if (glRanOutOfMemory()) {
        throw GLOutOfMemory();
    }

    // Only the overlap of the image and the world: either may be the larger one.
    const std::int32_t rows = std::clamp(output->height, 0, height);
    const std::size_t rowBytes = static_cast<std::size_t>(std::clamp(output->width, 0, width)) * argbBytesPerPixel;
    const std::size_t sourceStride = static_cast<std::size_t>(width) * argbBytesPerPixel;
    for (std::int32_t row = 0; row < rows; ++row) {
        PF_Pixel8* const pixels = firstPixel(output, in_data);
        if (!pixels) {
            fail(PF_Err_BAD_CALLBACK_PARAM);
        }
        unsigned char* const target =
            reinterpret_cast<unsigned char*>(pixels) + static_cast<std::ptrdiff_t>(row) * output->rowbytes;
        std::memcpy(target, buffer + static_cast<std::size_t>(row) * sourceStride, rowBytes);
    }
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
