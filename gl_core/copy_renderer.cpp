#include "gl_core/copy_renderer.h"

#include <glbinding/gl/gl.h>

#include "gl_core/copy_shaders.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

CopyRenderer::CopyRenderer() : CopyRenderer(copyVertexShaderSource, copyFragmentShaderSource) {}

CopyRenderer::CopyRenderer(const char* vertexSource, const char* fragmentSource)
    : shader(vertexSource, fragmentSource) {
    shader.bindAttribLocation("position", 0);
    shader.bindAttribLocation("input_uv", 1);
}

void CopyRenderer::draw(gl::GLuint texture, float multiplier) {
    shader.use();
    quad.bind(shader);
    shader.setTexture("videoTexture", gl::GL_TEXTURE_2D, texture, 0);
    shader.setFloat("multiplier16bit", multiplier);
    quad.drawAndUnbind(shader);
}

void CopyRenderer::forgetGLObjects() {
    quad.forget();
    shader.forgetProgram();
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
