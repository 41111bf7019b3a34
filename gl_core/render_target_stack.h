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

    // False for a size the driver cannot hold or whose byte count overflows (negative ones included): a
    // render can ask before it does anything else. Needs a context current; no GL object is made.
    bool sizeFits(std::int32_t newWidth, std::int32_t newHeight) const;

    // Every false below means that the render cannot have its target: it must fail with
    // PF_Err_OUT_OF_MEMORY, and the stack is left to serve the next render.
    //
    // Re-creates the output renderbuffer (and the current context's framebuffers) when the size
    // differs; the same size makes no GL call. Returns false, changing nothing, for a size the driver
    // cannot hold or whose byte count overflows; and false, left unsized (0 x 0, no target), when the
    // driver has no memory for the output renderbuffer.
    // begin: clears the context's GL error flags (what earlier work left is not this render's), prepares
    // the GL state on the layers' framebuffer and pushes the first layer; false when that layer cannot be
    // made. push: a further cleared layer on top; false, drawing going on into the layer below, when the
    // driver has no memory for it (GL_OUT_OF_MEMORY or an incomplete framebuffer). A target without
    // pixels (width or height 0) has nothing to make and never fails.
#ifdef BL_GL_CORE_STACK_OPTIONS
    [[nodiscard]] bool resize(std::int32_t newWidth, std::int32_t newHeight, bool newMultisample);
    [[nodiscard]] bool begin(bool depth, bool stencil);
    [[nodiscard]] bool push(bool depth, bool stencil);
#else
    [[nodiscard]] bool resize(std::int32_t newWidth, std::int32_t newHeight);
    [[nodiscard]] bool begin();
    [[nodiscard]] bool push();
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
    // Teardown when no context of the share group can be made current: forgets every GL name without a GL
    // call (the objects go with the contexts, which are destroyed next) and resets the size, as destroy does.
    void forgetGLObjects();
    // Deletes the layers that a render cut short left behind (begin does so too), in the current context.
    void dropLeftoverLayers();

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
    bool beginLayers(bool depth, bool stencil);
    bool makeTarget(std::int32_t newWidth, std::int32_t newHeight);
    bool pushLayer(bool depth, bool stencil);
    gl::GLsizei sampleCount();
    // The framebuffer the layers are attached to: the multisample one, or fbo in single-sample mode.
    gl::GLuint layerFramebuffer();
    // Attaches the top layer to the layers' framebuffer, so that drawing goes on into it.
    void attachTopLayer();
    void deleteLayer(gl::GLuint layer);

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
