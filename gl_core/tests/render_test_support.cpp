/*
 * Implements the shared test helpers. It keeps a pair of GL contexts made once for the process,
 * and a fake host whose static callbacks reach the one live instance through a static pointer. It
 * also provides padded worlds, a GL call recorder hooked into glbinding's after-call callback, a
 * count of live objects found by probing names, and wrappers over the stack calls that differ
 * between builds. renderRoundTrip sizes and begins the process-wide stack to the output's size,
 * then hands on to drawAndReadBack, which uploads the input, draws it, finishes the stack and
 * reads the result back into the output world.
 */
#include "render_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <glbinding/AbstractFunction.h>
#include <glbinding/AbstractValue.h>
#include <glbinding/CallbackMask.h>
#include <glbinding/FunctionCall.h>
#include <glbinding/callbacks.h>
#include <glbinding/gl/gl.h>

#include "gl_core/copy_shaders.h"
#include "gl_core/world_transfer.h"

namespace render_test {

namespace {

// The root is declared first, so it is built before `shared` takes its address and is made shared
// with it.
struct MainContexts {
    core::AEOpenGLContext root{nullptr};
    core::AEOpenGLContext shared{&root};
};

MainContexts& mainContexts() {
    // The function-local static is made on the first call, on the calling thread, and lives until
    // the program ends.
    static MainContexts contexts;
    return contexts;
}

// For a texel holding the host's (A, R, G, B) in r, g, b, a, the swizzle rebuilds (R, G, B, A).
// The colour is scaled by the uniform and then premultiplied by its alpha.
const char* const samplingFragmentSource = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D videoTexture;
uniform float multiplier16bit;

void main() {
    vec4 texel = texture(videoTexture, uv) * multiplier16bit;
    vec4 colour = vec4(texel.g, texel.b, texel.a, texel.r);
    colourOut = vec4(colour.rgb * colour.a, colour.a);
}
)";

// PF_Handle points at `memory`, and because `memory` is the first member, disposeHandle and
// handleSize can cast the handle back to the whole HeapHandle.
struct HeapHandle {
    void* memory;  // first, so that the handle (void**) points at it
    A_HandleSize size;
};

}  // namespace

core::AEOpenGLContext& mainContext() {
    MainContexts& contexts = mainContexts();
    // It throws rather than return a context that is not current.
    if (!contexts.shared.makeCurrent())
        throw std::runtime_error("the test's shared context cannot be made current");
    return contexts.shared;
}

core::AEOpenGLContext& rootContext() { return mainContexts().root; }

std::ostream& operator<<(std::ostream& out, const Pixel& pixel) {
    return out << "(" << int(pixel.alpha) << ", " << int(pixel.red) << ", " << int(pixel.green) << ", "
               << int(pixel.blue) << ")";
}

TestWorld::TestWorld(std::int32_t width, std::int32_t height, std::int32_t rowbytes, Pixel fill)
    : memory(static_cast<std::size_t>(rowbytes) * static_cast<std::size_t>(height), paddingMarker) {
    def.width = width;
    def.height = height;
    def.rowbytes = rowbytes;
    def.data = reinterpret_cast<PF_PixelPtr>(memory.data());
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            at(x, y) = fill;
        }
    }
}

Pixel& TestWorld::at(std::int32_t x, std::int32_t y) {
    // The byte offset is y × rowbytes + x × 4: with rowbytes 24, pixel (1, 2) starts at byte 52.
    return *reinterpret_cast<Pixel*>(memory.data() + static_cast<std::size_t>(y) * def.rowbytes + x * 4);
}

const Pixel& TestWorld::at(std::int32_t x, std::int32_t y) const {
    return *reinterpret_cast<const Pixel*>(memory.data() + static_cast<std::size_t>(y) * def.rowbytes + x * 4);
}

bool TestWorld::paddingUntouched() const {
    for (std::int32_t y = 0; y < def.height; ++y) {
        const auto row = memory.begin() + static_cast<std::ptrdiff_t>(y) * def.rowbytes;
        // This checks bytes from width × 4 up to rowbytes; when the two are equal the range is
        // empty and the row passes.
        if (!std::all_of(row + def.width * 4, row + def.rowbytes, [](std::uint8_t b) { return b == paddingMarker; })) {
            return false;
        }
    }
    return true;
}

FakeHost* FakeHost::current = nullptr;

FakeHost::FakeHost() {
    // The static callbacks can only reach one instance through `current`, so a second live host is
    // refused.
    if (current) {
        throw std::logic_error("one FakeHost at a time");
    }
    current = this;
    utils.get_pixel_data8 = getPixelData8;
    basic.AcquireSuite = acquireSuite;
    basic.ReleaseSuite = releaseSuite;
    handleSuite.host_new_handle = newHandle;
    handleSuite.host_lock_handle = lockHandle;
    handleSuite.host_unlock_handle = unlockHandle;
    handleSuite.host_dispose_handle = disposeHandle;
    handleSuite.host_get_handle_size = handleSize;
    in.utils = &utils;
    in.pica_basicP = &basic;
}

FakeHost::~FakeHost() { current = nullptr; }

SPErr FakeHost::acquireSuite(const char* name, int32_t version, const void** suite) {
    // Only the handle suite at version 2 is handed out; any other name or version, or a refusal
    // set on demand, gets A_Err_MISSING_SUITE.
    if (current->refuseHandleSuite || std::strcmp(name, kPFHandleSuite) != 0 || version != kPFHandleSuiteVersion2) {
        return A_Err_MISSING_SUITE;
    }
    ++current->suitesAcquired;
    *suite = &current->handleSuite;
    return 0;
}

SPErr FakeHost::releaseSuite(const char*, int32_t) {
    ++current->suitesReleased;
    return 0;
}

PF_Err FakeHost::getPixelData8(PF_EffectWorld* world, PF_PixelPtr, PF_Pixel8** pixels) {
    *pixels = current->nullPixelData ? nullptr : world->data;
    return 0;
}

PF_Handle FakeHost::newHandle(A_HandleSize size) {
    if (current->failNewHandle) {
        return nullptr;
    }
    auto* handle = new HeapHandle{std::malloc(size), size};
    ++current->handlesMade;
    current->lastHandleSize = size;
    return &handle->memory;
}

void* FakeHost::lockHandle(PF_Handle handle) {
    ++current->locks;
    // A failed lock still counts as a lock.
    return current->failLock ? nullptr : *handle;
}

void FakeHost::unlockHandle(PF_Handle) { ++current->unlocks; }

void FakeHost::disposeHandle(PF_Handle handle) {
    auto* heapHandle = reinterpret_cast<HeapHandle*>(handle);
    std::free(heapHandle->memory);
    delete heapHandle;
    ++current->handlesDisposed;
}

A_HandleSize FakeHost::handleSize(PF_Handle handle) { return reinterpret_cast<HeapHandle*>(handle)->size; }

GLCallRecorder::GLCallRecorder() {
    // The callback records the name and every argument as text; it captures `this`, which stays
    // valid because the recorder cannot be copied.
    glbinding::setAfterCallback([this](const glbinding::FunctionCall& call) {
        Call recordedCall{call.function->name(), {}};
        for (const glbinding::AbstractValue* argument : call.parameters) {
            recordedCall.arguments.push_back(argument->asString());
        }
        recorded.push_back(std::move(recordedCall));
    });
    // The Parameters flag is what makes glbinding fill call.parameters. Only one recorder is
    // effective at a time: a newer one replaces the callback, and destroying any one turns
    // recording off.
    glbinding::setCallbackMask(glbinding::CallbackMask::After | glbinding::CallbackMask::Parameters);
}

GLCallRecorder::~GLCallRecorder() {
    // The mask is turned off before the callback is cleared, so no later call reaches a cleared
    // callback.
    glbinding::setCallbackMask(glbinding::CallbackMask::None);
    glbinding::setAfterCallback(nullptr);
}

std::vector<std::string> GLCallRecorder::names() const {
    std::vector<std::string> result;
    for (const Call& call : recorded) {
        result.push_back(call.name);
    }
    return result;
}

int GLCallRecorder::count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(recorded.begin(), recorded.end(), [&](const Call& call) { return call.name == name; }));
}

std::string GLCallRecorder::summary() const {
    std::string text;
    for (const Call& call : recorded) {
        text += call.name + " ";
    }
    return text;
}

LiveGLObjects LiveGLObjects::now() {
    LiveGLObjects live;
    // Names 0 is never an object, so the probe runs from 1 to probedNameBound − 1, and each name
    // is asked of every kind.
    for (gl::GLuint name = 1; name < probedNameBound; ++name) {
        live.textures += gl::glIsTexture(name) == gl::GL_TRUE;
        live.renderbuffers += gl::glIsRenderbuffer(name) == gl::GL_TRUE;
        live.framebuffers += gl::glIsFramebuffer(name) == gl::GL_TRUE;
        live.vertexArrays += gl::glIsVertexArray(name) == gl::GL_TRUE;
        live.buffers += gl::glIsBuffer(name) == gl::GL_TRUE;
        // A program or shader deleted while in use stays until it is no longer used; it is not a leak.
        gl::GLint deleted = 0;
        if (gl::glIsProgram(name) == gl::GL_TRUE) {
            gl::glGetProgramiv(name, gl::GL_DELETE_STATUS, &deleted);
            // A program or shader flagged for deletion is not counted.
            live.programs += deleted == 0;
        }
        if (gl::glIsShader(name) == gl::GL_TRUE) {
            gl::glGetShaderiv(name, gl::GL_DELETE_STATUS, &deleted);
            live.shaders += deleted == 0;
        }
    }
    return live;
}

bool LiveGLObjects::operator==(const LiveGLObjects& other) const {
    return textures == other.textures && renderbuffers == other.renderbuffers && framebuffers == other.framebuffers &&
           vertexArrays == other.vertexArrays && buffers == other.buffers && programs == other.programs &&
           shaders == other.shaders;
}

std::ostream& operator<<(std::ostream& out, const LiveGLObjects& live) {
    return out << "{textures " << live.textures << ", renderbuffers " << live.renderbuffers << ", framebuffers "
               << live.framebuffers << ", vertex arrays " << live.vertexArrays << ", buffers " << live.buffers
               << ", programs " << live.programs << ", shaders " << live.shaders << "}";
}

bool resizeTarget(core::RenderTargetStack& stack, std::int32_t width, std::int32_t height) {
#ifdef BL_GL_CORE_STACK_OPTIONS
    // The options build always asks for a multisampled target here and plain begins and pushes
    // below.
    return stack.resize(width, height, true);
#else
    return stack.resize(width, height);
#endif
}

bool beginTarget(core::RenderTargetStack& stack) {
#ifdef BL_GL_CORE_STACK_OPTIONS
    return stack.begin(false, false);
#else
    return stack.begin();
#endif
}

bool pushLayer(core::RenderTargetStack& stack) {
#ifdef BL_GL_CORE_STACK_OPTIONS
    return stack.push(false, false);
#else
    return stack.push();
#endif
}

// The copy pass's vertex shader is paired with the sampling fragment shader.
SamplingPass::SamplingPass() : quad(core::copyVertexShaderSource, samplingFragmentSource) {}

void renderRoundTrip(FakeHost& host, SamplingPass& pass, TestWorld& input, TestWorld& output) {
    core::RenderTargetStack& stack = core::RenderTargetStack::instance();
    if (!resizeTarget(stack, output.width(), output.height())) {
        throw std::runtime_error("the render target does not take the output's size");
    }
    if (!beginTarget(stack)) {
        throw std::runtime_error("the render target's first layer cannot be made");
    }
    drawAndReadBack(host, pass, input, output);
}

void drawAndReadBack(FakeHost& host, SamplingPass& pass, TestWorld& input, TestWorld& output) {
    std::uint64_t bytesPerPixel = 0;
    gl::GLenum pixelType = gl::GL_NONE;
    float multiplier = 0.0f;
    // The upload also reports the bytes per pixel and the pixel type, which readback needs, and
    // the multiplier, which the draw needs.
    gl::GLuint texture = core::uploadWorldTexture(core::WorldFormat::argb, input.world(), host.inData(), bytesPerPixel,
                                                  pixelType, multiplier);
    pass.draw(texture, multiplier);
    // The input texture is deleted before finish, so the finish step leaves no upload behind.
    gl::glDeleteTextures(1, &texture);
    core::RenderTargetStack::instance().finish(1.0f);
    core::readbackWorld(output.width(), output.height(), output.world(), host.inData(), core::WorldFormat::argb,
                        bytesPerPixel, pixelType);
}

gl::GLint integer(gl::GLenum what) {
    // Starting at -1 makes an unanswered query visible.
    gl::GLint value = -1;
    gl::glGetIntegerv(what, &value);
    return value;
}

gl::GLuint colourAttachment() {
    gl::GLint name = 0;
    gl::glGetFramebufferAttachmentParameteriv(gl::GL_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0,
                                              gl::GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return static_cast<gl::GLuint>(name);
}

std::vector<Pixel> readFramebuffer(std::int32_t width, std::int32_t height) {
    std::vector<Pixel> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // With rows of width × 4 bytes, an alignment of 4 leaves no gap between rows in the vector.
    gl::glPixelStorei(gl::GL_PACK_ALIGNMENT, 4);
    gl::glReadPixels(0, 0, width, height, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace render_test
