// BL Glide Pack's pixels, rendered through the stand-in host and checked at named points against colours
// worked out by hand: the two ends of the transition, the edge modes, the Center, a turn, lens distortion
// and chromatic aberration, a target layer of another size, and the colour treatment.
#include "glide_pack/param_indices.h"
#include "tests/fixture_images.h"
#include "tests/stand_in_host_fixture.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Brightloom::EffectHost {
namespace {

using namespace Brightloom::GlidePack;  // parameter indices

constexpr PF_Pixel kTransparent{0, 0, 0, 0};
constexpr PF_Pixel opaque(A_u_char red, A_u_char green, A_u_char blue) { return {255, red, green, blue}; }

// The colours of the shared test images (tests/fixture_images.h), as the expected values of the probes.
// The effect's layer: 64 x 48 in cells of 16 x 24, a colour each (row, column), one half transparent, and a
// black mark at x 30 to 33, y 20 to 27, which no probe samples.
constexpr PF_Pixel kCell[2][4] = {
    {opaque(255, 40, 40), opaque(40, 200, 40), opaque(40, 40, 220), opaque(230, 220, 30)},
    {opaque(200, 40, 200), {128, 30, 200, 200}, opaque(240, 130, 20), opaque(250, 250, 250)},
};
World cells() { return TestImages::glideFrom(); }

// Target layers in quadrants of four colours: one of the canvas's size, and a 16 x 12 one.
constexpr PF_Pixel kQuadrant[2][2] = {{opaque(20, 20, 20), opaque(120, 60, 0)},
                                      {opaque(0, 90, 160), opaque(180, 180, 90)}};
World quadrants(int width, int height) { return TestImages::glideTo(width, height); }

// 128 x 32: black left of x = 96 (a quarter of the width right of the middle), white from there on.
constexpr PF_Pixel kBlack = opaque(0, 0, 0);
constexpr PF_Pixel kWhite = opaque(255, 255, 255);
World edge() {
    World world(128, 32);
    world.fill(kBlack);
    world.fillRect(96, 0, 128, 32, kWhite);
    return world;
}

enum class Canvas { Cells, Edge };
enum class Target { Own, Quadrants, Small, None };

struct Probe {
    int x, y;
    PF_Pixel expected;
};

struct RenderCase {
    const char* name;
    Canvas canvas;
    Target target;
    std::vector<std::pair<int, std::string>> values;  // as the user types them
    std::vector<Probe> probes;
    int tolerance = 1;  // per channel: the colour round trip
};

void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.name; }

bool near(const PF_Pixel& a, const PF_Pixel& b, int tolerance) {
    const auto close = [&](int p, int q) { return std::abs(p - q) <= tolerance; };
    return close(a.alpha, b.alpha) && close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

class GlidePackRenderTest : public StandInHostTest, public ::testing::WithParamInterface<RenderCase> {
protected:
    GlidePackRenderTest() : StandInHostTest(BL_GLIDE_PACK_PATH) {}

    void SetUp() override {
        StandInHostTest::SetUp();
        ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    }
    // The canvas as the effect's layer, the target, the Center on the canvas's middle and Layer Mode Normal;
    // then the case's values.
    void prepare(const RenderCase& c) {
        host->setInput(c.canvas == Canvas::Cells ? cells() : edge());
        const int width = host->input().width(), height = host->input().height();
        if (c.target == Target::Quadrants)
            host->params().setLayer(kParamTargetLayer, &host->keepWorld(quadrants(64, 48)));
        if (c.target == Target::Small)
            host->params().setLayer(kParamTargetLayer, &host->keepWorld(quadrants(16, 12)));
        if (c.target == Target::None)
            host->params().setLayer(kParamTargetLayer, nullptr);
        host->params().setPoint(kParamCenter, width / 2.0, height / 2.0);
        host->params().setFromText(kParamLayerMode, "Normal");
        for (const auto& [index, text] : c.values)
            host->params().setFromText(index, text);
    }
};

TEST_P(GlidePackRenderTest, PixelsAtNamedPoints) {
    const RenderCase& c = GetParam();
    prepare(c);
    ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    const World& out = host->output();
    ASSERT_EQ(out.width(), host->input().width());
    ASSERT_EQ(out.height(), host->input().height());
    for (const Probe& probe : c.probes) {
        const PF_Pixel actual = out.pixel(probe.x, probe.y);
        EXPECT_TRUE(near(actual, probe.expected, c.tolerance))
            << "at (" << probe.x << ", " << probe.y << "): " << describePixel(actual) << ", expected "
            << describePixel(probe.expected);
    }
}

// Output pixel centres go through the inverse transform into layer pixels; each probe sits well inside
// one cell of the layer it lands in. Progress 50 with Ping Pong modes applies the full transform; with the
// effect's own layer as the target both layers move alike.
// clang-format off
const RenderCase kCases[] = {
    {"NormalLeavesUncoveredPixelsTransparent", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamOffsetX, "25"}},  // 16 pixels to the right
     {{8, 10, kTransparent}, {20, 10, kCell[0][0]}, {40, 30, kCell[1][1]}, {60, 5, kCell[0][2]}}},
    {"RepeatTiles", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamOffsetX, "25"}, {kParamLayerMode, "Repeat"}},
     {{8, 10, kCell[0][3]}, {3, 30, kCell[1][3]}, {20, 10, kCell[0][0]}}},
    {"MirrorFlipsTheCellLeftOfTheLayer", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamOffsetX, "25"}, {kParamLayerMode, "Mirror"}},
     {{8, 10, kCell[0][0]}, {3, 30, kCell[1][0]}, {20, 10, kCell[0][0]}}},
    {"RepeatRightOfTheLayer", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamOffsetX, "-25"}, {kParamLayerMode, "Repeat"}},
     {{56, 10, kCell[0][0]}, {60, 40, kCell[1][0]}}},
    {"MirrorFlipsTheCellRightOfTheLayer", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamOffsetX, "-25"}, {kParamLayerMode, "Mirror"}},
     {{56, 10, kCell[0][3]}, {60, 40, kCell[1][3]}}},
    {"RepeatAboveTheLayer", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamOffsetY, "50"}, {kParamLayerMode, "Repeat"}},  // 24 pixels down
     {{40, 5, kCell[1][2]}, {40, 30, kCell[0][2]}}},
    {"MirrorFlipsTheCellAboveTheLayer", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamOffsetY, "50"}, {kParamLayerMode, "Mirror"}},
     {{40, 5, kCell[0][2]}, {40, 30, kCell[0][2]}}},
    // Scale x 1/4 about the middle: layer x = 4 (x + 0.5 - 32) + 32. Output x 0 lands in cell -2 (even:
    // unflipped), x 10 in cell -1 (flipped).
    {"MirrorKeepsEvenNegativeCellsAndFlipsOddOnes", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamScaleX, "-75"}, {kParamLayerMode, "Mirror"}},
     {{0, 10, kCell[0][2]}, {10, 10, kCell[0][3]}, {32, 10, kCell[0][2]}}},
    {"RepeatOfTheSameScale", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamScaleX, "-75"}, {kParamLayerMode, "Repeat"}},
     {{0, 10, kCell[0][2]}, {10, 10, kCell[0][0]}}},
    // The Center point lands on the output's middle, at any progress: layer = output - (16, 12).
    {"CenterAwayFromTheMiddleMovesTheLayer", Canvas::Cells, Target::Quadrants,
     {{kParamProgress, "0"}, {kParamCenter, "16,12"}},
     {{8, 8, kTransparent}, {20, 14, kCell[0][0]}, {40, 40, kCell[1][1]}, {63, 47, kCell[1][2]}}},
    {"CenterAwayFromTheMiddleMovesTheTargetToo", Canvas::Cells, Target::Quadrants,
     {{kParamProgress, "100"}, {kParamCenter, "16,12"}},
     {{8, 8, kTransparent}, {20, 14, kQuadrant[0][0]}, {60, 20, kQuadrant[0][1]}, {60, 40, kQuadrant[1][1]}}},
    // 90 degrees turn +x toward +y, clockwise on screen: layer = (y + 8, 56 - x) about the middle.
    {"RotationTurnsClockwise", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamRotation, "90"}},
     {{40, 10, kCell[0][1]}, {20, 40, kCell[1][3]}, {5, 5, kTransparent}}},
    // Lens distortion on a vertical edge a quarter of the width right of the middle (x = 96 of 128): a
    // positive "Distortion Scale" draws the samples toward the middle (k -1), so the edge moves outward
    // past x = 97; a negative one (k +1) moves it inward past x = 95.
    {"NoDistortionKeepsTheEdge", Canvas::Edge, Target::Own,
     {{kParamProgress, "50"}},
     {{95, 16, kBlack}, {97, 16, kWhite}}},
    {"PositiveDistortionMovesTheEdgeOutward", Canvas::Edge, Target::Own,
     {{kParamProgress, "50"}, {kParamDistortionScale, "100"}},
     {{95, 16, kBlack}, {97, 16, kBlack}, {100, 16, kWhite}}},
    {"NegativeDistortionMovesTheEdgeInward", Canvas::Edge, Target::Own,
     {{kParamProgress, "50"}, {kParamDistortionScale, "-100"}},
     {{92, 16, kBlack}, {95, 16, kWhite}, {97, 16, kWhite}}},
    // Red is read at k +1 (edge inward), blue at k -1 (edge outward), green at k 0.
    {"ChromaticAberrationSeparatesRedAndBlue", Canvas::Edge, Target::Own,
     {{kParamProgress, "50"}, {kParamChromaticAberrationScale, "100"}},
     {{95, 16, opaque(255, 0, 0)}, {97, 16, opaque(255, 255, 0)}, {101, 16, kWhite}, {90, 16, kBlack}}},
    // The 16 x 12 target fills the 64 x 48 output: each of its 8 x 6 quadrants covers 32 x 24 pixels.
    {"TargetOfAnotherSizeIsStretchedToTheOutput", Canvas::Cells, Target::Small,
     {{kParamProgress, "100"}},
     {{10, 10, kQuadrant[0][0]}, {50, 10, kQuadrant[0][1]}, {10, 40, kQuadrant[1][0]}, {50, 40, kQuadrant[1][1]},
      {0, 0, kQuadrant[0][0]}, {63, 47, kQuadrant[1][1]}}},
    // No target layer: layer 1 is texture 0, transparent; at the end nothing is left.
    {"NoTargetLayerFadesOut", Canvas::Cells, Target::None,
     {{kParamProgress, "100"}},
     {{10, 10, kTransparent}, {50, 40, kTransparent}}},
    // The colour treatment at full strength in the middle of the transition, worked out in YIQ by hand for
    // the cells (255, 40, 40) and (40, 200, 40): "Saturation" -100 % leaves their luminance (0.336 and
    // 0.603), "Hue" 50 % turns the chroma by pi, "Tint Strength" 100 % paints the luminance in the tint,
    // "Contrast" -100 % leaves middle grey.
    {"SaturationRemovesColour", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamSaturation, "-100"}},
     {{8, 10, opaque(86, 86, 86)}, {24, 10, opaque(154, 154, 154)}}},
    {"HueTurnsTheChroma", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamHue, "50"}},
     {{8, 10, opaque(0, 169, 169)}, {24, 10, opaque(228, 68, 228)}},
     2},
    {"TintStrengthPaintsTheLuminanceInTheTint", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamTintStrength, "100"}},  // the default tint (255, 0, 100)
     {{8, 10, opaque(86, 0, 34)}}},
    {"ContrastZeroLeavesMiddleGrey", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamContrast, "-100"}},
     {{8, 10, opaque(128, 128, 128)}, {60, 40, opaque(128, 128, 128)}}},
    // "Brightness" 20 % adds 0.2 (51 of 255) to each colour channel before alpha: the cells (40, 200, 40) and
    // (200, 40, 200), and the half-transparent (30, 200, 200), whose alpha stays.
    {"BrightnessLiftsEveryChannel", Canvas::Cells, Target::Own,
     {{kParamProgress, "50"}, {kParamBrightness, "20"}},
     {{24, 10, opaque(91, 251, 91)}, {8, 30, opaque(251, 91, 251)}, {24, 30, {128, 81, 251, 251}}}},
    {"ColourIsNeutralAtTheEnds", Canvas::Cells, Target::Own,
     {{kParamProgress, "0"}, {kParamSaturation, "-100"}, {kParamHue, "50"}, {kParamBrightness, "40"}},
     {{8, 10, kCell[0][0]}, {60, 40, kCell[1][3]}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, GlidePackRenderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// The two ends of the transition, over the whole image: progress 0 gives the effect's layer, progress 100
// the target layer, within the colour round trip.
class GlidePackEndsTest : public GlidePackRenderTest {};

TEST_F(GlidePackEndsTest, ProgressZeroIsTheEffectsLayerAndOneHundredTheTarget) {
    for (const auto& [progress, expected] : {std::pair{"0", cells()}, std::pair{"100", quadrants(64, 48)}}) {
        SCOPED_TRACE(progress);
        prepare({"", Canvas::Cells, Target::Quadrants, {{kParamProgress, progress}}, {}});
        ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        const World& out = host->output();
        int mismatches = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                mismatches += !near(out.pixel(x, y), expected.pixel(x, y), 1);
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
}  // namespace Brightloom::EffectHost
