#include "glide_pack/transition_renderer.h"

#include "gl_core/copy_shaders.h"
#include "gl_core/effect_objects.h"
#include "glide_pack/param_indices.h"
#include "glide_pack/transition_shaders.h"
#include "glide_pack/wiggle_noise.h"

#include <cmath>

#include <glbinding/gl/gl.h>

namespace Brightloom::GlidePack {

TransitionRenderer* transitionRenderer = new TransitionRenderer();

namespace {

// Should a host unload the deliverable without global setdown, the renderer is freed then.
SingleRenderer<TransitionRenderer, transitionRenderer>::FreedAtUnload rendererFreedAtUnload;

// 2 pi as the hue turn has always used it.
constexpr double kHueTurn = 6.2831853;

// 0 at both ends of the transition, 1 in its middle.
double triangle(double progress) { return 1.0 - std::fabs(1.0 - 2.0 * progress); }

// How far along a quantity is: out and back (Ping Pong) or toward the end (Static End).
double modeFactor(std::int32_t mode, double progress) { return mode == kPingPong ? triangle(progress) : progress; }

// Seconds of the layer's time; 0 when the host gives no time scale.
double layerTime(const PF_InData& in_data) {
    if (in_data.time_scale == 0)
        return 0.0;
    return static_cast<double>(in_data.current_time) / static_cast<double>(in_data.time_scale);
}

}  // namespace

TransitionRenderer::TransitionRenderer()
    : shader(std::make_unique<OpenglShader>(copyVertexShaderSource, transitionFragmentShaderSource)) {
    shader->bindAttribLocation("position", 0);
    shader->bindAttribLocation("input_uv", 1);
}

TransitionRenderer::~TransitionRenderer() = default;

void TransitionRenderer::forgetGLObjects() {
    quad.forget();
    shader->forgetProgram();
}

void TransitionRenderer::draw(PF_InData* in_data, gl::GLuint effectLayerTexture, float multiplier,
                              const Vec2& viewport) {
    shader->use();
    quad.bind(*shader);

    const double tri = triangle(progress);
    // Lens distortion and chromatic aberration follow the distortion mode; the colour terms always peak in
    // the middle.
    const double lens = modeFactor(distortionMode, progress);
    const double distortion0 = -(lens * distortionScale);
    const double distortion1 = distortionMode == kPingPong ? distortion0 : distortionScale - distortionScale * lens;

    shader->setTexture("videoTexture0", gl::GL_TEXTURE_2D, effectLayerTexture, 0);
    shader->setTexture("videoTexture1", gl::GL_TEXTURE_2D, targetTexture, 1);
    shader->setInt("layerMode", layerMode);
    shader->setFloat("multiplier16bit", multiplier);
    shader->setVec2("viewPort", viewport);
    shader->setFloat("factor", static_cast<float>(progress));
    shader->setFloat("lensDistortion0", static_cast<float>(distortion0));
    shader->setFloat("lensDistortion1", static_cast<float>(distortion1));
    shader->setFloat("chromaticAberration", static_cast<float>(lens * chromaticScale));
    Affine2D transform0(true);
    Affine2D transform1(true);
    layerTransform(in_data, 1.0, viewport, transform0);
    layerTransform(in_data, -1.0, viewport, transform1);
    shader->setMat3Array("transform0", &transform0, 1);
    shader->setMat3Array("transform1", &transform1, 1);
    shader->setVec4("tintColor", tintColor);
    shader->setFloat("tint", static_cast<float>(tri * tintStrength));
    shader->setFloat("hueAdjust", static_cast<float>(tri * hue * kHueTurn));
    shader->setFloat("saturation", static_cast<float>(tri * saturation + 1));
    shader->setFloat("brightness", static_cast<float>(tri * brightness));
    shader->setFloat("contrast", static_cast<float>(tri * contrast + 1));

    quad.drawAndUnbind(*shader);
}

Affine2D& TransitionRenderer::layerTransform(PF_InData* in_data, double direction, const Vec2& viewport,
                                             Affine2D& result) {
    const double t = in_data ? layerTime(*in_data) : 0.0;
    const double fO = modeFactor(offsetMode, progress);
    const double fS = modeFactor(scaleMode, progress);
    const double fR = modeFactor(rotationMode, progress);

    // The rates carry the mode factors too: the noise advances with time x factor.
    if (uniformWiggle) {
        wiggle(t, &offsetWiggle.x, 1, wigglePosition, wiggleFrequency * fO);
        offsetWiggle.y = offsetWiggle.x;
        wiggle(t, &scaleWiggle.x, 1, wiggleScale, wiggleFrequency * fS);
        scaleWiggle.y = scaleWiggle.x;
    } else {
        double values[2];
        wiggle(t, values, 2, wigglePosition, wiggleFrequency * fO);
        offsetWiggle.set(values[0], values[1]);
        wiggle(t, values, 2, wiggleScale, wiggleFrequency * fS);
        scaleWiggle.set(values[0], values[1]);
    }
    wiggle(t, &rotationWiggle, 1, wiggleRotation, wiggleFrequency * fR);

    // Offset from 0, scale from 1 and angle from 0 toward their set values (wiggle included) as the mode
    // factors run from 0 to 1.
    const Vec2 offset(offsetX * viewport.x, offsetY * viewport.y);
    const Vec2 scale(scaleX + 1, scaleY + 1);
    const Vec2 half = viewport * 0.5;
    const Vec2 moved = (offset + offsetWiggle) * fO;
    const Vec2 scaled = (scale + scaleWiggle) * fS + Vec2(1 - fS, 1 - fS);
    const double turned = (rotation + rotationWiggle) * fR;

    // Layer 1 with Static End offsets starts from the opposite offset, the reciprocal scale and the
    // opposite angle, and ends untransformed but for the wiggle.
    const bool inverseForm = direction != 1.0 && offsetMode != kPingPong;
    Affine2D forward(true);
    if (inverseForm) {
        forward.build(center, half - offset + moved, Vec2((1 / scale.x) * scaled.x, (1 / scale.y) * scaled.y),
                      turned - rotation);
    } else {
        forward.build(center, half + moved, scaled, turned);
    }
    result = forward.inverse();
    // A scale of 0 in the reciprocal leaves entries that are not numbers: drawn untransformed, as a
    // singular matrix is.
    if (!result.isFinite()) {
        result = Affine2D(true);
    }
    return result;
}

}  // namespace Brightloom::GlidePack
