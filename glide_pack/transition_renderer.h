// The effect's one drawing object: the transition program, the full-screen quad, the target layer's texture
// and every parameter value of the render. draw() makes one full-screen pass into the begun render target:
// each output pixel is mapped through both layers' inverse transforms, each layer sampled with lens
// distortion, chromatic aberration and the edge mode and given the colour treatment, and the two mixed by
// progress.
//
// Layer 0 is the effect's own layer (the outgoing picture), layer 1 the target layer (the incoming one).
// The constructor makes no GL call; the GL objects are made at the first draw, in the context current then
// (the vertex array once per context).
#pragma once

#include "gl_core/full_screen_quad.h"
#include "gl_core/opengl_shader.h"
#include "glide_pack/affine2d.h"
#include "glide_pack/vec2.h"
#include "glide_pack/vec4.h"

#include <host_api/effect_api.h>

#include <cstdint>
#include <memory>

#include <glbinding/gl/types.h>

namespace Brightloom::GlidePack {

// What one render reads from the host: the target layer's texture and every parameter value, as ReadParams
// converts them.
struct TransitionParameters {
    // The target layer's texture for the current render, 0 when the layer is empty; written by ReadParams
    // and deleted by the render command after the draw.
    gl::GLuint targetTexture{};
    std::int32_t layerMode{};     // LayerMode
    double progress{};            // 0..1
    Vec2 center;                  // pixels; the pivot of both layer transforms
    double offsetX{}, offsetY{};  // fractions of the output width and height
    std::int32_t offsetMode{};    // ProgressMode
    double scaleX{}, scaleY{};    // added to 1
    std::int32_t scaleMode{};
    double rotation{};  // degrees
    std::int32_t rotationMode{};
    double distortionScale{};
    double chromaticScale{};
    std::int32_t distortionMode{};
    double wigglePosition{};  // pixels of the frame being rendered
    double wiggleRotation{};  // degrees
    double wiggleScale{};
    double wiggleFrequency{};  // keys per second
    bool uniformWiggle{};
    Vec4 tintColor;
    double tintStrength{};
    double hue{};
    double saturation{};
    double brightness{};
    double contrast{};
};

class TransitionRenderer : public TransitionParameters {
public:
    TransitionRenderer();
    // Needs the root context current once it has drawn (global setdown makes it current).
    ~TransitionRenderer();

    TransitionRenderer(const TransitionRenderer&) = delete;
    TransitionRenderer& operator=(const TransitionRenderer&) = delete;

    // The values the next draw uses. A render reads into a copy and hands it over once it has asked the host
    // for everything, so that a render nested in one of its check-outs cannot mix its values in.
    const TransitionParameters& parameters() const { return *this; }
    void setParameters(const TransitionParameters& values) { static_cast<TransitionParameters&>(*this) = values; }

    // One pass into the begun target, of `viewport`'s size. in_data gives the time of the frame;
    // `effectLayerTexture` and targetTexture hold host pixels as the upload leaves them.
    void draw(PF_InData* in_data, gl::GLuint effectLayerTexture, float multiplier, const Vec2& viewport);
    // The inverse transform of one layer (direction +1 for layer 0, -1 for layer 1), from output pixels to
    // layer pixels, into `result`; the identity when it has no finite inverse. Also updates the wiggle
    // fields below.
    Affine2D& layerTransform(PF_InData* in_data, double direction, const Vec2& viewport, Affine2D& result);
    // Drops the GL names without a GL call: for a teardown in which the root cannot be made current, so
    // that the objects go with the contexts.
    void forgetGLObjects();

    // Written by layerTransform: the wiggle of the last transform.
    Vec2 offsetWiggle;  // pixels
    Vec2 scaleWiggle;
    double rotationWiggle{};  // degrees

private:
    FullScreenQuad quad;
    std::unique_ptr<OpenglShader> shader;
};

// The effect's renderer: made at load, deleted at global setdown (or, without one, at unload) and made again
// by a later global setup.
extern TransitionRenderer* transitionRenderer;

}  // namespace Brightloom::GlidePack
