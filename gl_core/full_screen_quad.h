// The full-screen quad that the passes draw with: two triangles over clip space in a buffer (shared between
// contexts) read through a vertex array per context (vertex arrays are never shared). Attribute 0
// "position" takes 3 floats and attribute 1 "input_uv" 2 floats of each vertex. Texture row 0 lands on
// framebuffer row 0 (no flip). Beside it, the end of every pass drawn out of those two attributes.
#pragma once

#include "gl_core/namespace.h"

#include <glbinding/gl/types.h>

#include "gl_core/opengl_shader.h"
#include "gl_core/per_context_gl_name.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

// The end of every pass that feeds attributes 0 and 1 of `shader` from the bound vertex array and buffer
// (the quad's, the composite renderer's strips): draws `vertexCount` vertices as `mode` when the shader has
// a program (without one the result would be undefined, and the target keeps what it holds), then disables
// both attributes and unbinds the vertex array and the array buffer.
void drawPassAndUnbind(OpenglShader& shader, gl::GLenum mode, gl::GLsizei vertexCount);

class FullScreenQuad {
public:
    // No GL call: the buffer and the vertex arrays are made at the first bind in each context.
    FullScreenQuad();
    // Needs a context of the share group current once anything was bound (the root at setdown): the buffer
    // is shared; other contexts' vertex arrays go with those contexts.
    ~FullScreenQuad();

    FullScreenQuad(const FullScreenQuad&) = delete;
    FullScreenQuad& operator=(const FullScreenQuad&) = delete;

    // After shader.use(): binds the current context's vertex array and the buffer and points the shader's
    // two attributes at them.
    void bind(OpenglShader& shader);
    // Draws the six vertices as two triangles (drawPassAndUnbind).
    void drawAndUnbind(OpenglShader& shader);
    // Drops every name without a GL call: for a teardown in which no context of the share group can be made
    // current, so that the objects go with the contexts.
    void forget();

private:
    PerContextGLName vao;
    gl::GLuint vbo = 0;
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
