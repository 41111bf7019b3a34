// The transition renderer without pixels: the uniforms that draw() gives GL (recorded from glbinding's call
// callbacks) for progress 0, 0.5 and 1 and each distortion mode, and the layer transforms for both layers
// and both offset modes, against values worked out by hand.
#include "glide_pack/transition_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "glide_pack/param_indices.h"
#include "render_test_fixture.h"
#include "uniform_recorder.h"

namespace Brightloom::GlidePack {
namespace {

using glide_pack_test::UniformRecorder;

PF_InData timeAt(A_long currentTime, A_u_long timeScale) {
    PF_InData in{};
    in.current_time = currentTime;
    in.time_step = 1;
    in.time_scale = timeScale;
    return in;
}

void expectMatrix(const Affine2D& m, const Affine2D& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(m.a, expected.a, tolerance);
    EXPECT_NEAR(m.b, expected.b, tolerance);
    EXPECT_NEAR(m.tx, expected.tx, tolerance);
    EXPECT_NEAR(m.c, expected.c, tolerance);
    EXPECT_NEAR(m.d, expected.d, tolerance);
    EXPECT_NEAR(m.ty, expected.ty, tolerance);
}

// The mat3 that GL receives for an affine matrix: columns (a, c, 0), (b, d, 0), (tx, ty, 1).
std::vector<float> columns(const Affine2D& m) {
    return {float(m.a), float(m.c), 0.0f, float(m.b), float(m.d), 0.0f, float(m.tx), float(m.ty), 1.0f};
}

TEST(TransitionRendererTest, FieldsTheConstructorDoesNotSetStartAtZero) {
    render_test::mainContext();
    render_test::GLCallRecorder recorder;
    const TransitionRenderer renderer;
    EXPECT_TRUE(recorder.calls().empty()) << "no GL call before the first draw: " << recorder.summary();
    EXPECT_EQ(renderer.targetTexture, 0u);
    EXPECT_EQ(renderer.layerMode, 0);
    EXPECT_EQ(renderer.progress, 0.0);
    EXPECT_EQ(renderer.center.x, 0.0);
    EXPECT_EQ(renderer.center.y, 0.0);
    for (double field :
         {renderer.offsetX, renderer.offsetY, renderer.scaleX, renderer.scaleY, renderer.rotation,
          renderer.distortionScale, renderer.chromaticScale, renderer.wigglePosition, renderer.wiggleRotation,
          renderer.wiggleScale, renderer.wiggleFrequency, renderer.rotationWiggle, renderer.tintStrength, renderer.hue,
          renderer.saturation, renderer.brightness, renderer.contrast, renderer.offsetWiggle.x, renderer.scaleWiggle.y})
        EXPECT_EQ(field, 0.0);
    for (std::int32_t mode : {renderer.offsetMode, renderer.scaleMode, renderer.rotationMode, renderer.distortionMode})
        EXPECT_EQ(mode, 0);
    EXPECT_FALSE(renderer.uniformWiggle);
    EXPECT_EQ(renderer.tintColor.x, 1.0);
    EXPECT_EQ(renderer.tintColor.w, 1.0);
}

// One draw's scalar uniforms for a progress and a distortion mode, worked out by hand from
// tri = 1 - |1 - 2 progress| and the distortion's factor l (tri for Ping Pong, progress for Static End), with
// "Distortion Scale" 60 %, "Chromatic Aberration Scale" 25 %, "Tint Strength" 80 %, "Hue" 50 %,
// "Saturation" -40 %, "Brightness" 30 % and "Contrast" 70 %.
struct UniformCase {
    const char* name;
    double progress;
    std::int32_t distortionMode;
    float factor, lensDistortion0, lensDistortion1, chromaticAberration;
    float tint, hueAdjust, saturation, brightness, contrast;
};

void PrintTo(const UniformCase& c, std::ostream* out) { *out << c.name; }

class DrawUniformsTest : public render_test::FreshStackTest, public testing::WithParamInterface<UniformCase> {};

TEST_P(DrawUniformsTest, SetsEveryUniformFromProgressAndTheModes) {
    const UniformCase& c = GetParam();
    ASSERT_TRUE(render_test::resizeTarget(stack, 64, 48));
    ASSERT_TRUE(render_test::beginTarget(stack));
    TransitionRenderer renderer;
    renderer.progress = c.progress;
    renderer.distortionMode = c.distortionMode;
    renderer.layerMode = kLayerModeMirror;
    renderer.distortionScale = 0.6;
    renderer.chromaticScale = 0.25;
    renderer.tintStrength = 0.8;
    renderer.hue = 0.5;
    renderer.saturation = -0.4;
    renderer.brightness = 0.3;
    renderer.contrast = 0.7;
    renderer.tintColor.set(0.25, 0.5, 0.75, 1.0);
    renderer.center.set(32, 24);
    renderer.targetTexture = 7;  // bound on unit 1; no texture of that name is needed for the uniforms
    PF_InData in = timeAt(0, 30);

    UniformRecorder uniforms;
    renderer.draw(&in, 5, 1.0f, Vec2(64, 48));

    const std::vector<std::string> expectedOrder = {"videoTexture0",
                                                    "videoTexture1",
                                                    "layerMode",
                                                    "multiplier16bit",
                                                    "viewPort",
                                                    "factor",
                                                    "lensDistortion0",
                                                    "lensDistortion1",
                                                    "chromaticAberration",
                                                    "transform0",
                                                    "transform1",
                                                    "tintColor",
                                                    "tint",
                                                    "hueAdjust",
                                                    "saturation",
                                                    "brightness",
                                                    "contrast"};
    EXPECT_EQ(uniforms.order(), expectedOrder);
    EXPECT_EQ(uniforms.at("videoTexture0"), std::vector<float>{0});  // texture units
    EXPECT_EQ(uniforms.at("videoTexture1"), std::vector<float>{1});
    EXPECT_EQ(uniforms.at("layerMode"), std::vector<float>{2});
    EXPECT_EQ(uniforms.at("multiplier16bit"), std::vector<float>{1});
    EXPECT_EQ(uniforms.at("viewPort"), (std::vector<float>{64, 48}));
    EXPECT_EQ(uniforms.at("tintColor"), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    const std::pair<const char*, float> scalars[] = {
        {"factor", c.factor},
        {"lensDistortion0", c.lensDistortion0},
        {"lensDistortion1", c.lensDistortion1},
        {"chromaticAberration", c.chromaticAberration},
        {"tint", c.tint},
        {"hueAdjust", c.hueAdjust},
        {"saturation", c.saturation},
        {"brightness", c.brightness},
        {"contrast", c.contrast},
    };
    for (const auto& [name, value] : scalars) {
        ASSERT_EQ(uniforms.at(name).size(), 1u) << name;
        EXPECT_NEAR(uniforms.at(name)[0], value, 1e-6) << name;
    }
    // The Center at the middle and no transform parameters: both layers untransformed at every progress.
    EXPECT_EQ(uniforms.at("transform0"), columns(Affine2D(true)));
    EXPECT_EQ(uniforms.at("transform1"), columns(Affine2D(true)));
}

constexpr float kHalfTurn = 3.14159265f;  // 0.5 x 6.2831853

INSTANTIATE_TEST_SUITE_P(
    ProgressAndModes, DrawUniformsTest,
    testing::Values(
        // tri 0: no distortion, neutral colour.
        UniformCase{"Start_PingPong", 0.0, kPingPong, 0, 0, 0, 0, 0, 0, 1, 0, 1},
        // Static End: layer 0 undistorted, layer 1 fully.
        UniformCase{"Start_StaticEnd", 0.0, kStaticEnd, 0, 0, 0.6f, 0, 0, 0, 1, 0, 1},
        // tri 0.5.
        UniformCase{"Quarter_PingPong", 0.25, kPingPong, 0.25f, -0.3f, -0.3f, 0.125f, 0.4f, kHalfTurn / 2, 0.8f, 0.15f,
                    1.35f},
        UniformCase{"Quarter_StaticEnd", 0.25, kStaticEnd, 0.25f, -0.15f, 0.45f, 0.0625f, 0.4f, kHalfTurn / 2, 0.8f,
                    0.15f, 1.35f},
        // tri 1: the colour treatment at full strength.
        UniformCase{"Middle_PingPong", 0.5, kPingPong, 0.5f, -0.6f, -0.6f, 0.25f, 0.8f, kHalfTurn, 0.6f, 0.3f, 1.7f},
        UniformCase{"Middle_StaticEnd", 0.5, kStaticEnd, 0.5f, -0.3f, 0.3f, 0.125f, 0.8f, kHalfTurn, 0.6f, 0.3f, 1.7f},
        // tri 0 again.
        UniformCase{"End_PingPong", 1.0, kPingPong, 1, 0, 0, 0, 0, 0, 1, 0, 1},
        // Static End: layer 0 fully distorted, layer 1 not at all.
        UniformCase{"End_StaticEnd", 1.0, kStaticEnd, 1, -0.6f, 0, 0.25f, 0, 0, 1, 0, 1}),
    [](const testing::TestParamInfo<UniformCase>& info) { return std::string(info.param.name); });

TEST_F(DrawUniformsTest, TransformsReachGLAsColumnMajorMatricesOfTheInverse) {
    ASSERT_TRUE(render_test::resizeTarget(stack, 64, 48));
    ASSERT_TRUE(render_test::beginTarget(stack));
    TransitionRenderer renderer;
    renderer.progress = 0.5;
    renderer.center.set(32, 24);
    renderer.offsetX = 0.25;  // 16 pixels
    renderer.offsetY = -0.5;  // -24 pixels
    PF_InData in = timeAt(0, 30);

    UniformRecorder uniforms;
    renderer.draw(&in, 0, 1.0f, Vec2(64, 48));
    // Both layers moved by (16, -24) at the middle of a Ping Pong transition; the shader undoes that.
    const std::vector<float> moved = {1, 0, 0, 0, 1, 0, -16, 24, 1};
    EXPECT_EQ(uniforms.at("transform0"), moved);
    EXPECT_EQ(uniforms.at("transform1"), moved);
}

// layerTransform for both directions and offset modes. Viewport 64 x 48 (its middle (32, 24)), Center
// (20, 30). Each expected matrix is the inverse of q -> R(angle) diag(scale) (q - Center) + translation,
// worked out by hand.
struct TransformCase {
    const char* name;
    double progress;
    std::int32_t offsetMode, scaleMode, rotationMode;
    double offsetX, offsetY, scaleX, scaleY, rotation;
    Affine2D layer0, layer1;
};

void PrintTo(const TransformCase& c, std::ostream* out) { *out << c.name; }

class LayerTransformTest : public testing::TestWithParam<TransformCase> {};

TEST_P(LayerTransformTest, MapsOutputPixelsToLayerPixels) {
    const TransformCase& c = GetParam();
    TransitionRenderer renderer;
    renderer.progress = c.progress;
    renderer.offsetMode = c.offsetMode;
    renderer.scaleMode = c.scaleMode;
    renderer.rotationMode = c.rotationMode;
    renderer.offsetX = c.offsetX;
    renderer.offsetY = c.offsetY;
    renderer.scaleX = c.scaleX;
    renderer.scaleY = c.scaleY;
    renderer.rotation = c.rotation;
    renderer.center.set(20, 30);
    PF_InData in = timeAt(0, 30);

    Affine2D result(false);
    EXPECT_EQ(&renderer.layerTransform(&in, 1.0, Vec2(64, 48), result), &result);
    {
        SCOPED_TRACE("layer 0");
        expectMatrix(result, c.layer0);
    }
    renderer.layerTransform(&in, -1.0, Vec2(64, 48), result);
    SCOPED_TRACE("layer 1");
    expectMatrix(result, c.layer1);
}

INSTANTIATE_TEST_SUITE_P(
    DirectionsAndModes, LayerTransformTest,
    testing::Values(
        // Factor 0 at the start: both layers only put their Center on the middle.
        TransformCase{"PingPongStart", 0.0, kPingPong, kPingPong, kPingPong, 0.25, -0.5, 1.0, 0.0, 30.0,
                      Affine2D(1, 0, -12, 0, 1, 6), Affine2D(1, 0, -12, 0, 1, 6)},
        // Factor 1: offset (16, -24), scale (2, 1); Ping Pong offsets take the plain form for both layers.
        TransformCase{"PingPongMiddle", 0.5, kPingPong, kPingPong, kPingPong, 0.25, -0.5, 1.0, 0.0, 0.0,
                      Affine2D(0.5, 0, -4, 0, 1, 30), Affine2D(0.5, 0, -4, 0, 1, 30)},
        // Factors 0.25, offset (32, 0), scale x 2: layer 0 moves by 8 and scales by 1.25 in x; layer 1 starts
        // from half - offset + 8 = 8 and scales by 1.25 / 2.
        TransformCase{"StaticEndQuarter", 0.25, kStaticEnd, kStaticEnd, kStaticEnd, 0.5, 0.0, 1.0, 0.0, 0.0,
                      Affine2D(0.8, 0, -12, 0, 1, 6), Affine2D(1.6, 0, 7.2, 0, 1, 6)},
        // Factors 0, rotation 90: layer 1 starts turned by -90 degrees, which its inverse turns back:
        // x' = -(y - 24) + 20, y' = (x - 32) + 30.
        TransformCase{"StaticEndStartTurned", 0.0, kStaticEnd, kStaticEnd, kStaticEnd, 0.0, 0.0, 0.0, 0.0, 90.0,
                      Affine2D(1, 0, -12, 0, 1, 6), Affine2D(0, -1, 44, 1, 0, -2)},
        // Factors 1: layer 0 at its full transform, layer 1 untransformed.
        TransformCase{"StaticEndEnd", 1.0, kStaticEnd, kStaticEnd, kStaticEnd, 0.5, 0.0, 1.0, 0.0, 0.0,
                      Affine2D(0.5, 0, -12, 0, 1, 6), Affine2D(1, 0, -12, 0, 1, 6)},
        // The inverse form follows Offset Mode alone: with scale in Ping Pong, layer 1's x scale is 1/2 at
        // the start and again at the end.
        TransformCase{"StaticEndOffsetPingPongScaleStart", 0.0, kStaticEnd, kPingPong, kPingPong, 0.0, 0.0, 1.0, 0.0,
                      0.0, Affine2D(1, 0, -12, 0, 1, 6), Affine2D(2, 0, -44, 0, 1, 6)},
        TransformCase{"StaticEndOffsetPingPongScaleEnd", 1.0, kStaticEnd, kPingPong, kPingPong, 0.0, 0.0, 1.0, 0.0, 0.0,
                      Affine2D(1, 0, -12, 0, 1, 6), Affine2D(2, 0, -44, 0, 1, 6)},
        // "Scale X" -100 %: layer 1's reciprocal is infinite (not finite: identity) while layer 0's scale
        // shrinks to 0.5 halfway; at the end layer 0's scale is 0 (singular: identity too).
        TransformCase{"ScaleHalfwayToZero", 0.5, kStaticEnd, kStaticEnd, kStaticEnd, 0.0, 0.0, -1.0, 0.0, 0.0,
                      Affine2D(2, 0, -44, 0, 1, 6), Affine2D(true)},
        TransformCase{"ScaleToZero", 1.0, kStaticEnd, kStaticEnd, kStaticEnd, 0.0, 0.0, -1.0, 0.0, 0.0, Affine2D(true),
                      Affine2D(true)},
        TransformCase{"ReciprocalOfZeroAtTheEnd", 1.0, kStaticEnd, kPingPong, kPingPong, 0.0, 0.0, -1.0, 0.0, 0.0,
                      Affine2D(1, 0, -12, 0, 1, 6), Affine2D(true)}),
    [](const testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

// The wiggle noise at key 0 is -0.371682 per unit of amplitude (count 1, or the first of 2); the second of
// 2 is -0.77889. Rate 0 reads key 0 at any time.
TEST(LayerTransformWiggleTest, UniformWiggleUsesOneValueForBothAxes) {
    TransitionRenderer renderer;
    renderer.progress = 0.5;
    renderer.center.set(32, 24);
    renderer.wigglePosition = 10;
    renderer.wiggleScale = 0.5;
    renderer.wiggleRotation = 20;
    PF_InData in = timeAt(123, 30);
    Affine2D result(false);

    renderer.uniformWiggle = true;
    renderer.layerTransform(&in, 1.0, Vec2(64, 48), result);
    EXPECT_NEAR(renderer.offsetWiggle.x, -3.71682, 1e-12);
    EXPECT_EQ(renderer.offsetWiggle.y, renderer.offsetWiggle.x);
    EXPECT_NEAR(renderer.scaleWiggle.x, -0.185841, 1e-12);
    EXPECT_EQ(renderer.scaleWiggle.y, renderer.scaleWiggle.x);
    EXPECT_NEAR(renderer.rotationWiggle, -7.43364, 1e-12);

    renderer.uniformWiggle = false;
    renderer.layerTransform(&in, 1.0, Vec2(64, 48), result);
    EXPECT_NEAR(renderer.offsetWiggle.x, -3.71682, 1e-12);
    EXPECT_NEAR(renderer.offsetWiggle.y, -7.7889, 1e-12);
    EXPECT_NEAR(renderer.scaleWiggle.x, -0.185841, 1e-12);
    EXPECT_NEAR(renderer.scaleWiggle.y, -0.389445, 1e-12);
    EXPECT_NEAR(renderer.rotationWiggle, -7.43364, 1e-12);
}

TEST(LayerTransformWiggleTest, WiggleMovesScalesAndTurnsTheLayer) {
    TransitionRenderer renderer;
    renderer.progress = 0.5;
    renderer.center.set(32, 24);
    renderer.uniformWiggle = true;
    renderer.wigglePosition = 10;  // offset (-3.71682, -3.71682)
    renderer.wiggleScale = 0.5;    // scale 1 - 0.185841
    PF_InData in = timeAt(0, 30);
    Affine2D result(false);
    renderer.layerTransform(&in, 1.0, Vec2(64, 48), result);
    // q = (p - (32, 24) - offset) / scale + (32, 24)
    const double scale = 1 - 0.185841;
    expectMatrix(result,
                 Affine2D(1 / scale, 0, 32 - (32 - 3.71682) / scale, 0, 1 / scale, 24 - (24 - 3.71682) / scale));
}

// The rate is "Wiggle Frequency" x the mode factor: frequency 2 at time 0.5 s reads key 1 when the factor is
// 1 (the middle of a Ping Pong transition), and halfway between keys 0 and 1 when it is 0.5.
TEST(LayerTransformWiggleTest, TheModeFactorSlowsTheNoiseDown) {
    TransitionRenderer renderer;
    renderer.uniformWiggle = true;
    renderer.wigglePosition = 10;
    renderer.wiggleFrequency = 2;
    PF_InData in = timeAt(15, 30);
    Affine2D result(false);

    renderer.progress = 0.5;
    renderer.layerTransform(&in, 1.0, Vec2(64, 48), result);
    EXPECT_NEAR(renderer.offsetWiggle.x, -7.7889, 1e-12);
    renderer.progress = 0.25;
    renderer.layerTransform(&in, 1.0, Vec2(64, 48), result);
    EXPECT_NEAR(renderer.offsetWiggle.x, -5.75286, 1e-12);

    // Without a time scale the time is taken as 0: key 0.
    in = timeAt(15, 0);
    renderer.progress = 0.5;
    renderer.layerTransform(&in, 1.0, Vec2(64, 48), result);
    EXPECT_NEAR(renderer.offsetWiggle.x, -3.71682, 1e-12);
}

}  // namespace
}  // namespace Brightloom::GlidePack
