#include "gl_core/render_target_stack.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <glbinding/gl/gl.h>

#include "gl_core/gl_out_of_memory.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

namespace {

constexpr gl::GLsizei wantedSamples = 8;
constexpr std::uint64_t bytesPerTargetPixel = 4;

gl::ClearBufferMask layerClearMask() {
#ifdef BL_GL_CORE_STACK_OPTIONS
    return gl::GL_DEPTH_BUFFER_BIT | gl::GL_COLOR_BUFFER_BIT;
#else
    return gl::GL_COLOR_BUFFER_BIT;
#endif
}

}  // namespace

RenderTargetStack& RenderTargetStack::instance() {
    static RenderTargetStack stack;
    return stack;
}

RenderTargetStack::RenderTargetStack()
    : resolveFbo(gl::glGenFramebuffers, gl::glDeleteFramebuffers),
      fbo(gl::glGenFramebuffers, gl::glDeleteFramebuffers),
      msFbo(gl::glGenFramebuffers, gl::glDeleteFramebuffers),
      copyRenderer(std::make_unique<CopyRenderer>()) {}

RenderTargetStack::~RenderTargetStack() {
    // Unloading: global setdown has deleted the GL objects and no context of ours is current any more, so
    // no GL call is made here. Should a host unload without setdown, what GL still holds goes with the
    // contexts, and the copy pass is freed without its GL objects.
    forgetGLObjects();
}

#ifdef BL_GL_CORE_STACK_OPTIONS
bool RenderTargetStack::resize(std::int32_t newWidth, std::int32_t newHeight, bool newMultisample) {
    return resizeTarget(newWidth, newHeight, newMultisample);
}

bool RenderTargetStack::begin(bool depth, bool stencil) { return beginLayers(depth, stencil); }

bool RenderTargetStack::push(bool depth, bool stencil) { return pushLayer(depth, stencil); }
#else
// BL Mount Box always renders multisampled and with the colour layer alone.
bool RenderTargetStack::resize(std::int32_t newWidth, std::int32_t newHeight) {
    return resizeTarget(newWidth, newHeight, true);
}

bool RenderTargetStack::begin() { return beginLayers(false, false); }

bool RenderTargetStack::push() { return pushLayer(false, false); }
#endif

bool RenderTargetStack::resizeTarget(std::int32_t newWidth, std::int32_t newHeight, bool newMultisample) {
    // Only the size is compared: a call that changes nothing but the multisample switch does nothing.
    if (newWidth == width && newHeight == height) {
        return true;
    }
    if (!sizeFits(newWidth, newHeight)) {
        return false;
    }
    release();
    multisample = newMultisample;
    if (!makeTarget(newWidth, newHeight)) {
        // Nothing half-made stays, and the next resize makes the target anew whatever its size.
        release();
        width = 0;
        height = 0;
        return false;
    }
    return true;
}

bool RenderTargetStack::beginLayers(bool depth, bool stencil) {
    dropLeftoverLayers();
    discardGLErrors();
    // The draw buffer belongs to the bound framebuffer: the default one has no colour attachment 0.
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, layerFramebuffer());
    gl::glDrawBuffer(gl::GL_COLOR_ATTACHMENT0);
    gl::glDisable(gl::GL_BLEND);
    if (multisample) {
        gl::glEnable(gl::GL_MULTISAMPLE);
    }
    if (!pushLayer(depth, stencil)) {
        return false;
    }
    gl::glViewport(0, 0, width, height);
    return true;
}

bool RenderTargetStack::sizeFits(std::int32_t newWidth, std::int32_t newHeight) const {
    if (newWidth < 0 || newHeight < 0) {
        return false;
    }
    gl::GLint maxRenderbufferSize = 0;
    gl::GLint maxTextureSize = 0;
    gl::GLint maxViewport[2] = {0, 0};
    gl::glGetIntegerv(gl::GL_MAX_RENDERBUFFER_SIZE, &maxRenderbufferSize);
    gl::glGetIntegerv(gl::GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    gl::glGetIntegerv(gl::GL_MAX_VIEWPORT_DIMS, maxViewport);
    const std::int32_t maxWidth = std::min({maxRenderbufferSize, maxTextureSize, maxViewport[0]});
    const std::int32_t maxHeight = std::min({maxRenderbufferSize, maxTextureSize, maxViewport[1]});
    if (newWidth > maxWidth || newHeight > maxHeight) {
        return false;
    }
    // The read-back holds the whole image in one buffer.
    const std::uint64_t pixels = static_cast<std::uint64_t>(newWidth) * static_cast<std::uint64_t>(newHeight);
    return pixels <= std::numeric_limits<std::size_t>::max() / bytesPerTargetPixel;
}

bool RenderTargetStack::makeTarget(std::int32_t newWidth, std::int32_t newHeight) {
    width = newWidth;
    height = newHeight;
    discardGLErrors();
    fbo.obtain();
    if (multisample) {
        resolveFbo.obtain();
        msFbo.obtain();
    }
    gl::glGenRenderbuffers(1, &colorRb);
    gl::glBindRenderbuffer(gl::GL_RENDERBUFFER, colorRb);
    gl::glRenderbufferStorage(gl::GL_RENDERBUFFER, gl::GL_RGBA, width, height);
    // Some drivers raise GL_OUT_OF_MEMORY, others leave the renderbuffer without storage (size 0).
    gl::GLint madeWidth = 0;
    gl::GLint madeHeight = 0;
    gl::glGetRenderbufferParameteriv(gl::GL_RENDERBUFFER, gl::GL_RENDERBUFFER_WIDTH, &madeWidth);
    gl::glGetRenderbufferParameteriv(gl::GL_RENDERBUFFER, gl::GL_RENDERBUFFER_HEIGHT, &madeHeight);
    return !glRanOutOfMemory() && madeWidth == width && madeHeight == height;
}

gl::GLsizei RenderTargetStack::sampleCount() {
    const HGLRC context = wglGetCurrentContext();
    const auto known = samplesByContext.find(context);
    if (known != samplesByContext.end()) {
        return known->second;
    }
    // Asking for more samples than the driver offers leaves the layer without storage.
    gl::GLint maxSamples = 0;
    gl::glGetIntegerv(gl::GL_MAX_SAMPLES, &maxSamples);
    const gl::GLsizei samples = std::clamp(maxSamples, 0, wantedSamples);
    samplesByContext.emplace(context, samples);
    return samples;
}

gl::GLuint RenderTargetStack::layerFramebuffer() { return multisample ? msFbo.obtain() : fbo.obtain(); }

bool RenderTargetStack::pushLayer(bool depth, bool stencil) {
    const gl::GLsizei samples = multisample ? sampleCount() : 0;
    const gl::GLuint drawFramebuffer = layerFramebuffer();
    gl::GLuint layer = 0;
    gl::glGenRenderbuffers(1, &layer);
    gl::glBindRenderbuffer(gl::GL_RENDERBUFFER, layer);
    if (multisample) {
        gl::glRenderbufferStorageMultisample(gl::GL_RENDERBUFFER, samples, gl::GL_RGBA, width, height);
    } else {
        gl::glRenderbufferStorage(gl::GL_RENDERBUFFER, gl::GL_RGBA, width, height);
    }
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, drawFramebuffer);
    gl::glFramebufferRenderbuffer(gl::GL_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0, gl::GL_RENDERBUFFER, layer);

#ifdef BL_GL_CORE_STACK_OPTIONS
    const auto attachExtra = [&](gl::GLenum format, gl::GLenum attachment, std::map<gl::GLuint, gl::GLuint>& byLayer) {
        gl::GLuint extra = 0;
        gl::glGenRenderbuffers(1, &extra);
        gl::glBindRenderbuffer(gl::GL_RENDERBUFFER, extra);
        if (multisample) {
            gl::glRenderbufferStorageMultisample(gl::GL_RENDERBUFFER, samples, format, width, height);
        } else {
            gl::glRenderbufferStorage(gl::GL_RENDERBUFFER, format, width, height);
        }
        gl::glFramebufferRenderbuffer(gl::GL_FRAMEBUFFER, attachment, gl::GL_RENDERBUFFER, extra);
        byLayer[layer] = extra;
    };
    if (stencil) {
        attachExtra(gl::GL_STENCIL_INDEX8, gl::GL_STENCIL_ATTACHMENT, stencilRbByLayer);
    }
    if (depth) {
        attachExtra(gl::GL_DEPTH_COMPONENT24, gl::GL_DEPTH_ATTACHMENT, depthRbByLayer);
    }
#else
    (void)depth;
    (void)stencil;
#endif

    // A layer the driver has no memory for raises GL_OUT_OF_MEMORY or is left without storage, which makes
    // the framebuffer incomplete. Without pixels it is incomplete anyway, and there is nothing to make.
    const bool complete = gl::glCheckFramebufferStatus(gl::GL_FRAMEBUFFER) == gl::GL_FRAMEBUFFER_COMPLETE;
#ifdef BL_GL_CORE_STACK_OPTIONS
    if (multisample && !complete) {
        std::printf("framebuffer incomplete:%d", static_cast<int>(drawFramebuffer));
    }
#endif
    const bool outOfMemory = glRanOutOfMemory();
    if ((outOfMemory || !complete) && width > 0 && height > 0) {
        deleteLayer(layer);
        if (!layers.empty()) {
            attachTopLayer();
        }
        return false;
    }

    layers.push_back(layer);
    gl::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl::glClear(layerClearMask());
    return true;
}

gl::GLuint RenderTargetStack::createTexture() {
    gl::GLuint texture = 0;
    gl::glGenTextures(1, &texture);
    gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
    gl::glTexParameteri(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_MAG_FILTER, static_cast<gl::GLint>(gl::GL_LINEAR));
    gl::glTexParameteri(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_MIN_FILTER, static_cast<gl::GLint>(gl::GL_LINEAR));
    gl::glTexParameteri(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_WRAP_S, static_cast<gl::GLint>(gl::GL_CLAMP_TO_EDGE));
    gl::glTexParameteri(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_WRAP_T, static_cast<gl::GLint>(gl::GL_CLAMP_TO_EDGE));
    // Storage only: pop clears it on the graphics card before resolving into it, which spares a
    // zeroed CPU buffer of the whole image per render.
    gl::glTexImage2D(gl::GL_TEXTURE_2D, 0, static_cast<gl::GLint>(gl::GL_RGBA), width, height, 0, gl::GL_RGBA,
                     gl::GL_UNSIGNED_BYTE, nullptr);
    gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
    return texture;
}

gl::GLuint RenderTargetStack::pop() {
    if (layers.empty()) {
        return 0;
    }
    const gl::GLuint texture = createTexture();
    if (multisample) {
        static const gl::GLfloat transparentBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        gl::glBindFramebuffer(gl::GL_READ_FRAMEBUFFER, msFbo.obtain());
        gl::glBindFramebuffer(gl::GL_DRAW_FRAMEBUFFER, resolveFbo.obtain());
        gl::glFramebufferTexture2D(gl::GL_DRAW_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0, gl::GL_TEXTURE_2D, texture, 0);
        gl::glClearBufferfv(gl::GL_COLOR, 0, transparentBlack);
        gl::glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, gl::GL_COLOR_BUFFER_BIT, gl::GL_NEAREST);
        // Left attached, the texture would outlive its deletion by the caller until the next resolve.
        gl::glFramebufferTexture2D(gl::GL_DRAW_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0, gl::GL_TEXTURE_2D, 0, 0);
    } else {
        gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
        gl::glCopyTexImage2D(gl::GL_TEXTURE_2D, 0, gl::GL_RGBA, 0, 0, width, height, 0);
    }

    deleteLayer(layers.back());
    layers.pop_back();
    if (!layers.empty()) {
        attachTopLayer();
    }
    return texture;
}

void RenderTargetStack::attachTopLayer() {
    const gl::GLuint top = layers.back();
    gl::glBindRenderbuffer(gl::GL_RENDERBUFFER, top);
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, layerFramebuffer());
    gl::glFramebufferRenderbuffer(gl::GL_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0, gl::GL_RENDERBUFFER, top);
}

void RenderTargetStack::finish(float multiplier) {
    gl::GLuint texture = pop();
    if (texture == 0) {
        return;
    }
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, fbo.obtain());
    gl::glFramebufferRenderbuffer(gl::GL_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0, gl::GL_RENDERBUFFER, colorRb);
    gl::glDisable(gl::GL_BLEND);
    gl::glDisable(gl::GL_MULTISAMPLE);
    gl::glClear(layerClearMask());
    // A later global setup renders again after destroy() dropped the copy pass.
    if (!copyRenderer) {
        copyRenderer = std::make_unique<CopyRenderer>();
    }
    copyRenderer->draw(texture, multiplier);
    gl::glDeleteTextures(1, &texture);
}

void RenderTargetStack::deleteLayer(gl::GLuint layer) {
    gl::glDeleteRenderbuffers(1, &layer);
    for (auto* byLayer : {&stencilRbByLayer, &depthRbByLayer}) {
        const auto extra = byLayer->find(layer);
        if (extra != byLayer->end()) {
            gl::glDeleteRenderbuffers(1, &extra->second);
            byLayer->erase(extra);
        }
    }
}

void RenderTargetStack::dropLeftoverLayers() {
    // A render cut short (an exception between begin and finish) leaves its layers behind.
    while (!layers.empty()) {
        deleteLayer(layers.back());
        layers.pop_back();
    }
}

void RenderTargetStack::release() {
    resolveFbo.release();
    fbo.release();
    msFbo.release();
    if (colorRb != 0) {
        gl::glDeleteRenderbuffers(1, &colorRb);
        colorRb = 0;
    }
    for (const gl::GLuint layer : layers) {
        deleteLayer(layer);
    }
    layers.clear();
}

void RenderTargetStack::destroy() {
    release();
    resolveFbo.releaseAll();
    fbo.releaseAll();
    msFbo.releaseAll();
    copyRenderer.reset();
    samplesByContext.clear();
    width = 0;
    height = 0;
}

void RenderTargetStack::forgetGLObjects() {
    resolveFbo.forgetAll();
    fbo.forgetAll();
    msFbo.forgetAll();
    colorRb = 0;
    layers.clear();
    depthRbByLayer.clear();
    stencilRbByLayer.clear();
    if (copyRenderer) {
        copyRenderer->forgetGLObjects();
        copyRenderer.reset();
    }
    samplesByContext.clear();
    width = 0;
    height = 0;
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
