// The off-screen target of every render: a multisampled framebuffer with a stack of colour layers
// (the top one is drawn into), a framebuffer that resolves the top layer into a texture, and a
// single-sample output renderbuffer that the copy pass draws into and the read-back reads from.
//
// Two builds: the default one (BL Mount Box) always multisamples and pushes colour layers only; with
// BL_GL_CORE_STACK_OPTIONS (BL Glide Pack) resize takes the multisample switch, push takes depth and
// stencil options, and an incomplete multisample framebuffer is printed.
#pragma once

#include "gl_core/namespace.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glbinding/gl/types.h>

#include "gl_core/copy_renderer.h"
#include "gl_core/per_context_gl_name.h"
#include "gl_core/win32_platform.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

class RenderTargetStack {
public:
    // The deliverable's one stack, made on the first call (no GL call); it lives until the deliverable is
    // unloaded.
    static RenderTargetStack& instance();

    RenderTargetStack(const RenderTargetStack&) = delete;
    RenderTargetStack& operator=(const RenderTargetStack&) = delete;

    // Re-creates the output renderbuffer (and the current context's framebuffers) when the size
    // differs; the same size makes no GL call. Returns false, changing nothing, for a size the driver
    // cannot hold or whose byte count overflows: the render must then fail.
#ifdef BL_GL_CORE_STACK_OPTIONS
    [[nodiscard]] bool resize(std::int32_t newWidth, std::int32_t newHeight, bool newMultisample);
    void begin(bool depth, bool stencil);
    void push(bool depth, bool stencil);
#else
    [[nodiscard]] bool resize(std::int32_t newWidth, std::int32_t newHeight);
    void begin();
    void push();
#endif
    // Resolves the top layer into a new texture (the caller owns it) and removes the layer; 0 when empty.
    gl::GLuint pop();
    // A texture of the target's size for pop to resolve into: storage only, which pop clears to
    // transparent black on the graphics card before the resolve.
    gl::GLuint createTexture();
    // Pops the top layer and draws it through the copy pass into the output renderbuffer, whose
    // framebuffer stays bound for the read-back.
    void finish(float multiplier);
    // Deletes the framebuffers, the output renderbuffer and every layer.
    void release();
    // Teardown with the root context current: release, forget the framebuffers of the other contexts,
    // destroy the copy pass and reset the size, so that a later global setup starts afresh.
    void destroy();
    // Teardown when no context of ours can be made current: what destroy does, without a GL call. The
    // objects go with the contexts, which are destroyed next; their names are forgotten, so that none is
    // taken for an object of a later context.
    void forgetGLObjects();

    std::int32_t targetWidth() const { return width; }
    std::int32_t targetHeight() const { return height; }
    std::size_t layerCount() const { return layers.size(); }
    gl::GLuint topLayer() const { return layers.empty() ? 0 : layers.back(); }
    gl::GLuint outputRenderbuffer() const { return colorRb; }
    // The current context's framebuffers (0 when it has none yet).
    gl::GLuint multisampleFramebuffer() const { return msFbo.find(); }
    gl::GLuint resolveFramebuffer() const { return resolveFbo.find(); }
    gl::GLuint outputFramebuffer() const { return fbo.find(); }
    bool hasCopyRenderer() const { return copyRenderer != nullptr; }

private:
    RenderTargetStack();
    ~RenderTargetStack();
    bool resizeTarget(std::int32_t newWidth, std::int32_t newHeight, bool newMultisample);
    void beginLayers(bool depth, bool stencil);
    bool sizeFits(std::int32_t newWidth, std::int32_t newHeight) const;
    void makeTarget(std::int32_t newWidth, std::int32_t newHeight);
    void pushLayer(bool depth, bool stencil);
    gl::GLsizei sampleCount();
    void deleteLayer(gl::GLuint layer);
    void dropLeftoverLayers();

    PerContextGLName resolveFbo;
    PerContextGLName fbo;
    PerContextGLName msFbo;
    gl::GLuint colorRb = 0;
    bool multisample = true;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<gl::GLuint> layers;
    std::map<gl::GLuint, gl::GLuint> depthRbByLayer;
    std::map<gl::GLuint, gl::GLuint> stencilRbByLayer;
    std::unique_ptr<CopyRenderer> copyRenderer;
    // At most 8 samples, fewer where the driver offers fewer; asked once per context.
    std::map<HGLRC, gl::GLsizei> samplesByContext;
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
