#include "mount_box/composite_renderer.h"

#include "mount_box/composite_shaders.h"

#include <glbinding/gl/gl.h>

namespace Brightloom::MountBox {

CompositeRenderer* compositeRenderer = new CompositeRenderer();

namespace {

constexpr std::int32_t kVertexStride = kFloatsPerVertex * sizeof(float);
constexpr std::intptr_t kUvOffset = 3 * sizeof(float);

}  // namespace

CompositeRenderer::CompositeRenderer()
    : shader(std::make_unique<OpenglShader>(compositeVertexShaderSource, compositeFragmentShaderSource)),
      vao(gl::glGenVertexArrays, gl::glDeleteVertexArrays) {
    shader->bindAttribLocation("position", 0);
    shader->bindAttribLocation("input_uv", 1);
}

CompositeRenderer::~CompositeRenderer() {
    shader.reset();
    vao.releaseAll();
    if (vbo != 0) {
        gl::glDeleteBuffers(1, &vbo);
    }
}

void CompositeRenderer::forgetGLObjects() {
    shader->forgetProgram();
    vao.forgetAll();
    vbo = 0;
}

CompositeRenderer::Projection CompositeRenderer::projection(Size canvasSize) {
    // Orthographic: left -W/2, right W/2, bottom -H/2, top H/2, near -1, far 100.
    const double l = -canvasSize.width / 2.0, r = canvasSize.width / 2.0;
    const double b = -canvasSize.height / 2.0, t = canvasSize.height / 2.0;
    const double n = -1.0, f = 100.0;
    return {2.0 / (r - l),       0.0, 0.0, 0.0,                 //
            0.0, 2.0 / (t - b),  0.0, 0.0,                      //
            0.0, 0.0, -2.0 / (f - n), 0.0,                      //
            -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1.0};
}

void CompositeRenderer::draw(gl::GLuint contentTexture, float contentMultiplier, Size canvasSize,
                             gl::GLuint frameTexture, float frameMultiplier, Size frameSize, Size contentSize) {
    if (vbo == 0) {
        gl::glGenBuffers(1, &vbo);
    }
    const Projection matrix = projection(canvasSize);
    // Premultiplied source over; the render target stack switches blending off before its copy pass.
    gl::glEnable(gl::GL_BLEND);
    gl::glBlendFunc(gl::GL_ONE, gl::GL_ONE_MINUS_SRC_ALPHA);
    const Rect frameRect = frameRectangle(canvasSize, contentSize, margins(), insets(), contentScaleMode);
    if (contentOrder == ContentOrder::Behind) {
        drawContent(contentTexture, contentMultiplier, matrix, canvasSize, contentSize);
        drawFrame(frameTexture, frameMultiplier, matrix, canvasSize, frameRect, frameSize);
    } else {
        drawFrame(frameTexture, frameMultiplier, matrix, canvasSize, frameRect, frameSize);
        drawContent(contentTexture, contentMultiplier, matrix, canvasSize, contentSize);
    }
}

void CompositeRenderer::drawContent(gl::GLuint contentTexture, float contentMultiplier, const Projection& projection,
                                    Size canvasSize, Size contentSize) {
    // A content without pixels has nothing to fit and nothing to show.
    if (!hasArea(contentSize)) return;
    const Rect area = contentArea(canvasSize, margins(), insets());
    const std::array<float, 24> quad = contentQuad(area, contentSize, contentScaleMode);
    drawStrip(contentTexture, contentMultiplier, projection, canvasSize, quad.data(), quad.size());
}

void CompositeRenderer::drawFrame(gl::GLuint frameTexture, float frameMultiplier, const Projection& projection,
                                  Size canvasSize, const Rect& frameRect, Size frameSize) {
    buildFrameMesh(frameRect, frameSize, marginTop, marginBottom, marginLeft, marginRight, frameScaleMode,
                   frameVertices);
    drawStrip(frameTexture, frameMultiplier, projection, canvasSize, frameVertices.data(), frameVertices.size());
}

void CompositeRenderer::drawStrip(gl::GLuint texture, float multiplier, const Projection& projection,
                                  Size canvasSize, const float* vertices, std::size_t floatCount) {
    if (floatCount == 0) return;
    gl::glBindBuffer(gl::GL_ARRAY_BUFFER, vbo);
    gl::glBufferData(gl::GL_ARRAY_BUFFER, static_cast<gl::GLsizeiptr>(floatCount * sizeof(float)), vertices,
                     gl::GL_STATIC_DRAW);
    shader->use();
    gl::glBindVertexArray(vao.obtain());
    gl::glBindBuffer(gl::GL_ARRAY_BUFFER, vbo);
    shader->enableAttribute3f(0, 0, kVertexStride);
    shader->enableAttribute3f(1, kUvOffset, kVertexStride);
    shader->setTexture("tex", gl::GL_TEXTURE_2D, texture, 0);
    shader->setFloat("multiplier16bit", multiplier);
    shader->setVec2("viewPort", static_cast<float>(canvasSize.width), static_cast<float>(canvasSize.height));
    shader->setMat4("uxform", projection.data());
    // Without a program (it did not build, and said why) the draw has no defined result: skipped.
    if (shader->programName() != 0) {
        gl::glDrawArrays(gl::GL_TRIANGLE_STRIP, 0, static_cast<gl::GLsizei>(floatCount / kFloatsPerVertex));
    }
    shader->disableAttribute(0);
    shader->disableAttribute(1);
    gl::glBindVertexArray(0);
    gl::glBindBuffer(gl::GL_ARRAY_BUFFER, 0);
}

}  // namespace Brightloom::MountBox
