/*
 * Draws one texture over the whole bound target with a fixed two-triangle quad and a shader that
 * takes a float multiplier. The vertex buffer is made once, while the first vertex array is bound;
 * each draw rebinds it and re-points both attributes, so whichever array obtain returns is set up
 * before drawing.
 */
#include "gl_core/copy_renderer.h"

#include <glbinding/gl/gl.h>

#include "gl_core/copy_shaders.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

namespace {

// Two counter-clockwise triangles over clip space: x, y, z, u, v per vertex. Texture row 0 lands on
// framebuffer row 0 (no flip).
constexpr float quad[30] = {
    1.0f,  -1.0f, 0.0f, 1.0f, 0.0f,  //
    1.0f,  1.0f,  0.0f, 1.0f, 1.0f,  //
    -1.0f, 1.0f,  0.0f, 0.0f, 1.0f,  //
    -1.0f, 1.0f,  0.0f, 0.0f, 1.0f,  //
    -1.0f, -1.0f, 0.0f, 0.0f, 0.0f,  //
    1.0f,  -1.0f, 0.0f, 1.0f, 0.0f,  //
};
// Five floats per vertex: a 20-byte stride, with u, v starting 12 bytes in.
constexpr std::int32_t vertexStride = 5 * sizeof(float);
constexpr std::intptr_t uvOffset = 3 * sizeof(float);

}  // namespace

CopyRenderer::CopyRenderer() : CopyRenderer(copyVertexShaderSource, copyFragmentShaderSource) {}

CopyRenderer::CopyRenderer(const char* vertexSource, const char* fragmentSource)
    : vao(gl::glGenVertexArrays, gl::glDeleteVertexArrays), shader(vertexSource, fragmentSource) {
    shader.bindAttribLocation("position", 0);
    shader.bindAttribLocation("input_uv", 1);
}

CopyRenderer::~CopyRenderer() {
    vao.releaseAll();
    if (vbo != 0) {
        gl::glDeleteBuffers(1, &vbo);
    }
}

// Zeroes the names without any GL delete call, so the destructor does not delete the buffer and
// the next draw makes a new one.
void CopyRenderer::forgetGLObjects() {
    vao.forgetAll();
    vbo = 0;
    shader.forgetProgram();
}

void CopyRenderer::draw(gl::GLuint texture, float multiplier) {
    if (vao.find() == 0) {
        gl::glBindVertexArray(vao.obtain());
        if (vbo == 0) {
            gl::glGenBuffers(1, &vbo);
            gl::glBindBuffer(gl::GL_ARRAY_BUFFER, vbo);
            gl::glBufferData(gl::GL_ARRAY_BUFFER, sizeof(quad), quad, gl::GL_STATIC_DRAW);
        }
    }
    shader.use();
    gl::glBindVertexArray(vao.obtain());
    gl::glBindBuffer(gl::GL_ARRAY_BUFFER, vbo);
    shader.enableAttribute3f(0, 0, vertexStride);
    shader.enableAttribute2f(1, uvOffset, vertexStride);
    shader.setTexture("videoTexture", gl::GL_TEXTURE_2D, texture, 0);
    shader.setFloat("multiplier16bit", multiplier);
    // Without a program the draw has no defined result; the target keeps its cleared contents.
    if (shader.programName() != 0) {
        gl::glDrawArrays(gl::GL_TRIANGLES, 0, 6);
    }
    shader.disableAttribute(0);
    shader.disableAttribute(1);
    // Leaves vertex array 0 and array buffer 0 bound, so later GL code does not alter this quad's
    // state.
    gl::glBindVertexArray(0);
    gl::glBindBuffer(gl::GL_ARRAY_BUFFER, 0);
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
