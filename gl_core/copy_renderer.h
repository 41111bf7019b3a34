// The last drawing step of a render: draws a texture once over the whole viewport through the copy
// shaders (un-premultiplied, alpha first, divided by the transfer multiplier).
#pragma once

#include "gl_core/namespace.h"

#include <glbinding/gl/types.h>

#include "gl_core/full_screen_quad.h"
#include "gl_core/opengl_shader.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

class CopyRenderer {
public:
    // No GL call: everything is made at the first draw, in the context current then.
    CopyRenderer();
    // The same pass with other shader sources (they must read the same attributes and uniforms).
    CopyRenderer(const char* vertexSource, const char* fragmentSource);
    // Needs a context of the share group current once anything was drawn (the root at setdown): the
    // buffer and the program are shared; other contexts' vertex arrays go with those contexts.
    ~CopyRenderer() = default;

    CopyRenderer(const CopyRenderer&) = delete;
    CopyRenderer& operator=(const CopyRenderer&) = delete;

    // Draws `texture` (premultiplied RGBA of the viewport's size) into the bound draw framebuffer.
    // Without a program (it did not build) nothing is drawn.
    void draw(gl::GLuint texture, float multiplier);
    // Drops the GL names without a GL call, for a teardown in which no context of the share group can be
    // made current; the destructor then makes none either.
    void forgetGLObjects();

private:
    FullScreenQuad quad;
    OpenglShader shader;
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
