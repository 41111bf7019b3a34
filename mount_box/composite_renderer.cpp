#include "mount_box/composite_renderer.h"

#include "gl_core/effect_objects.h"
#include "gl_core/full_screen_quad.h"
#include "mount_box/composite_shaders.h"

#include <glbinding/gl/gl.h>

#include <algorithm>

namespace Brightloom::MountBox {

CompositeRenderer* compositeRenderer = new CompositeRenderer();

namespace {

// Should a host unload the deliverable without global setdown, the renderer is freed then.
SingleRenderer<CompositeRenderer, compositeRenderer>::FreedAtUnload rendererFreedAtUnload;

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
    if (!vao.empty())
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
    return {2.0 / (r - l),
            0.0,
            0.0,
            0.0,  //
            0.0,
            2.0 / (t - b),
            0.0,
            0.0,  //
            0.0,
            0.0,
            -2.0 / (f - n),
            0.0,  //
            -(r + l) / (r - l),
            -(t + b) / (t - b),
            -(f + n) / (f - n),
            1.0};
}

void CompositeRenderer::draw(gl::GLuint contentTexture, float contentMultiplier, Size canvasSize,
                             gl::GLuint frameTexture, float frameMultiplier, Size frameSize, Size contentSize,
                             bool contentOpaque) {
    if (vbo == 0) {
        gl::glGenBuffers(1, &vbo);
    }
    const Projection matrix = projection(canvasSize);
    // Premultiplied source over; the render target stack switches blending off before its copy pass.
    gl::glBlendFunc(gl::GL_ONE, gl::GL_ONE_MINUS_SRC_ALPHA);
    const Rect frameRect = frameRectangle(canvasSize, contentSize, margins(), insets(), contentScaleMode);
    // A content without pixels has nothing to fit and nothing to show.
    const bool contentShown = hasArea(contentSize);
    const ContentQuad quad =
        contentShown ? contentQuad(contentArea(canvasSize, margins(), insets()), contentSize, contentScaleMode)
                     : ContentQuad{};
    // Source over writes the source itself onto transparent black (the first pass) and wherever the source
    // is opaque: such a pass is drawn without blending, which halves its cost on a multisampled target.
    const bool contentHides = contentShown && contentOpaque && contentMultiplier == 1.0f;
    if (contentOrder == ContentOrder::Behind) {
        if (contentShown)
            drawContent(contentTexture, contentMultiplier, matrix, canvasSize, quad, Blending::SourceWins);
        drawFrame(frameTexture, frameMultiplier, matrix, canvasSize, frameRect, frameSize, Blending::Over, nullptr);
    } else {
        drawFrame(frameTexture, frameMultiplier, matrix, canvasSize, frameRect, frameSize, Blending::SourceWins,
                  contentHides ? &quad : nullptr);
        if (contentShown) {
            drawContent(contentTexture, contentMultiplier, matrix, canvasSize, quad,
                        contentHides ? Blending::SourceWins : Blending::Over);
        }
    }
    gl::glEnable(gl::GL_BLEND);
}

void CompositeRenderer::drawContent(gl::GLuint contentTexture, float contentMultiplier, const Projection& projection,
                                    Size canvasSize, const ContentQuad& quad, Blending blending) {
    // The quad's two triangles never overlap.
    useBlending(blending == Blending::Over);
    drawStrip(contentTexture, contentMultiplier, projection, canvasSize, quad.data(), quad.size());
}

namespace {

// True when the bounding box of the first `count` vertices lies within the quad's: the rasteriser then
// covers no sample with those vertices' triangles that the quad does not cover as well.
bool within(const ContentQuad& quad, const std::vector<float>& vertices, std::size_t count) {
    if (count == 0)
        return false;
    const auto [quadLeft, quadRight] = std::minmax(quad[0], quad[6]);
    const auto [quadTop, quadBottom] = std::minmax(quad[1], quad[13]);
    for (std::size_t i = 0; i < count; ++i) {
        const float x = vertices[i * kFloatsPerVertex], y = vertices[i * kFloatsPerVertex + 1];
        if (x < quadLeft || x > quadRight || y < quadTop || y > quadBottom)
            return false;
    }
    return true;
}

}  // namespace

void CompositeRenderer::drawFrame(gl::GLuint frameTexture, float frameMultiplier, const Projection& projection,
                                  Size canvasSize, const Rect& frameRect, Size frameSize, Blending blending,
                                  const ContentQuad* hidingQuad) {
    const FrameStrip strip = buildFrameMesh(frameRect, frameSize, marginTop, marginBottom, marginLeft, marginRight,
                                            frameScaleMode, frameVertices);
    useBlending(!(blending == Blending::SourceWins && strip.coversOnce));
    // The frame's middle under an opaque content that covers it would never be seen: the strip is drawn
    // from the vertex after it (its joins to the rest have no area when it covers nothing twice).
    std::size_t first = 0;
    if (hidingQuad && strip.coversOnce && within(*hidingQuad, frameVertices, strip.centreVertices)) {
        first = strip.centreVertices * kFloatsPerVertex;
    }
    drawStrip(frameTexture, frameMultiplier, projection, canvasSize, frameVertices.data() + first,
              frameVertices.size() - first);
}

void CompositeRenderer::useBlending(bool blend) {
    if (blend) {
        gl::glEnable(gl::GL_BLEND);
    } else {
        gl::glDisable(gl::GL_BLEND);
    }
}

void CompositeRenderer::drawStrip(gl::GLuint texture, float multiplier, const Projection& projection, Size canvasSize,
                                  const float* vertices, std::size_t floatCount) {
    if (floatCount == 0)
        return;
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
    drawPassAndUnbind(*shader, gl::GL_TRIANGLE_STRIP, static_cast<gl::GLsizei>(floatCount / kFloatsPerVertex));
}

}  // namespace Brightloom::MountBox
