// The effect's drawing object: the frame layer as a nine-slice border and the content layer fitted into
// its opening, composited premultiplied in the order "Content Order" selects. One instance per process,
// reached through compositeRenderer.
#pragma once

#include "gl_core/opengl_shader.h"
#include "gl_core/per_context_gl_name.h"
#include "mount_box/content_fit.h"
#include "mount_box/frame_mesh.h"
#include "mount_box/geometry.h"

#include <glbinding/gl/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Brightloom::MountBox {

enum class ContentOrder : std::int32_t {
    OnTop = 0,   // frame first, content over it
    Behind = 1,  // content first, frame over it
};

// The values of the parameters in pixels of the rendered frame, as ReadParams converts them.
struct CompositeParameters {
    float marginTop = 0.0f;
    float marginBottom = 0.0f;
    float marginLeft = 0.0f;
    float marginRight = 0.0f;
    float insetTop = 0.0f;
    float insetBottom = 0.0f;
    float insetLeft = 0.0f;
    float insetRight = 0.0f;
    FrameScaleMode frameScaleMode = FrameScaleMode::Stretch;
    ContentOrder contentOrder = ContentOrder::OnTop;
    ContentScaleMode contentScaleMode = ContentScaleMode::AspectFill;
};

class CompositeRenderer : public CompositeParameters {
public:
    // Column-major 4 x 4 matrix, as OpenglShader::setMat4 uploads it.
    using Projection = std::array<double, 16>;

    // No GL call: the program, vertex arrays and buffer are made at the first draw, in the context current
    // then.
    CompositeRenderer();
    // Needs a context of the share group current once anything was drawn (the root at global setdown):
    // program and buffer are shared; the vertex arrays of other contexts go with those contexts.
    ~CompositeRenderer();

    CompositeRenderer(const CompositeRenderer&) = delete;
    CompositeRenderer& operator=(const CompositeRenderer&) = delete;

    // Draws into the bound target, whose viewport covers the canvas and which holds transparent black (as
    // RenderTargetStack::begin leaves it). A texture of 0 (a layer that was not uploaded) leaves no mark.
    // `contentOpaque`: every pixel of the content texture has alpha 1, so that nothing shows through it.
    // Blending stays on.
    void draw(gl::GLuint contentTexture, float contentMultiplier, Size canvasSize, gl::GLuint frameTexture,
              float frameMultiplier, Size frameSize, Size contentSize, bool contentOpaque);

    // Drops every GL name without a GL call (see OpenglShader::forgetProgram).
    void forgetGLObjects();

    // The canvas (0, 0)-(W, H) in clip space: x to 2x/W - 1, y to 2y/H - 1, once the vertex shader has moved
    // the origin to the canvas's centre.
    static Projection projection(Size canvasSize);

    // The values the next draw uses. A render reads into a copy and hands it over once it has asked the host
    // for everything, so that a render nested in one of its check-outs cannot mix its values in.
    const CompositeParameters& parameters() const { return *this; }
    void setParameters(const CompositeParameters& values) { static_cast<CompositeParameters&>(*this) = values; }

private:
    // Over: premultiplied source over what the target holds. SourceWins: the same where it comes to the
    // source itself (onto transparent black, or an opaque source), drawn without blending when the pass
    // covers no point twice.
    enum class Blending { Over, SourceWins };
    static void useBlending(bool blend);

    Edges margins() const { return {marginTop, marginBottom, marginLeft, marginRight}; }
    Edges insets() const { return {insetTop, insetBottom, insetLeft, insetRight}; }
    void drawContent(gl::GLuint contentTexture, float contentMultiplier, const Projection& projection, Size canvasSize,
                     const ContentQuad& quad, Blending blending);
    // `hidingQuad`: an opaque content drawn next, over whatever the frame leaves beneath it; null if none.
    void drawFrame(gl::GLuint frameTexture, float frameMultiplier, const Projection& projection, Size canvasSize,
                   const Rect& frameRect, Size frameSize, Blending blending, const ContentQuad* hidingQuad);
    // Both passes: one strip out of the shared buffer, through the composite program.
    void drawStrip(gl::GLuint texture, float multiplier, const Projection& projection, Size canvasSize,
                   const float* vertices, std::size_t floatCount);

    std::unique_ptr<OpenglShader> shader;
    PerContextGLName vao;              // vertex arrays are not shared between contexts
    gl::GLuint vbo = 0;                // buffers are
    std::vector<float> frameVertices;  // kept from render to render, so that its memory is reused
};

// The process's one renderer: made at load (no GL call), deleted at global setdown (the pointer then
// null) and made again by a later global setup.
extern CompositeRenderer* compositeRenderer;

}  // namespace Brightloom::MountBox
