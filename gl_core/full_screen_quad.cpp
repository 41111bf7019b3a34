/*
 * Keeps one vertex buffer, made and filled at the first bind, plus a vertex array per context.
 * bind points the shader's attributes 0 and 1 at them, drawAndUnbind draws and clears the
 * bindings, and forget drops the names without a GL call.
 */
#include "gl_core/full_screen_quad.h"

#include <cstdint>

#include <glbinding/gl/gl.h>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

namespace {

// Two counter-clockwise triangles over clip space: x, y, z, u, v per vertex.
constexpr float quad[30] = {
    1.0f,  -1.0f, 0.0f, 1.0f, 0.0f,  //
    1.0f,  1.0f,  0.0f, 1.0f, 1.0f,  //
    -1.0f, 1.0f,  0.0f, 0.0f, 1.0f,  //
    -1.0f, 1.0f,  0.0f, 0.0f, 1.0f,  //
    -1.0f, -1.0f, 0.0f, 0.0f, 0.0f,  //
    1.0f,  -1.0f, 0.0f, 1.0f, 0.0f,  //
};
// Each vertex takes 20 bytes, with position at byte 0 and uv at byte 12.
constexpr std::int32_t vertexStride = 5 * sizeof(float);
constexpr std::intptr_t uvOffset = 3 * sizeof(float);

}  // namespace

void drawPassAndUnbind(OpenglShader& shader, gl::GLenum mode, gl::GLsizei vertexCount) {
    if (shader.programName() != 0) {
        gl::glDrawArrays(mode, 0, vertexCount);
    }
    shader.disableAttribute(0);
    shader.disableAttribute(1);
    gl::glBindVertexArray(0);
    gl::glBindBuffer(gl::GL_ARRAY_BUFFER, 0);
}

FullScreenQuad::FullScreenQuad() : vao(gl::glGenVertexArrays, gl::glDeleteVertexArrays) {}

FullScreenQuad::~FullScreenQuad() {
    // After forget() (at unload, say) nothing is left to ask the platform about.
    if (!vao.empty())
        vao.releaseAll();
    if (vbo != 0) {
        gl::glDeleteBuffers(1, &vbo);
    }
}

void FullScreenQuad::bind(OpenglShader& shader) {
    gl::glBindVertexArray(vao.obtain());
    if (vbo == 0) {
        // Filled once, in whichever context binds first; later binds reuse the same buffer name.
        gl::glGenBuffers(1, &vbo);
        gl::glBindBuffer(gl::GL_ARRAY_BUFFER, vbo);
        gl::glBufferData(gl::GL_ARRAY_BUFFER, sizeof(quad), quad, gl::GL_STATIC_DRAW);
    }
    // Bound on every call, because the attribute pointers set next record whichever buffer is
    // bound at that moment.
    gl::glBindBuffer(gl::GL_ARRAY_BUFFER, vbo);
    shader.enableAttribute3f(0, 0, vertexStride);
    shader.enableAttribute2f(1, uvOffset, vertexStride);
}

void FullScreenQuad::drawAndUnbind(OpenglShader& shader) { drawPassAndUnbind(shader, gl::GL_TRIANGLES, 6); }

void FullScreenQuad::forget() {
    vao.forgetAll();
    vbo = 0;
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
