// The render command through EntryPointFunc, called through the in-process host: the road's failures
// (no context, no memory for the read-back, a target layer that cannot be read), what each
// leaves behind in GL, target layers that are missing, renders of changing sizes and a long run of renders.
#include "glide_pack/entry_point.h"

#include <gtest/gtest.h>

#include <win32_gl/test_control.h>

#include <glbinding/gl/gl.h>

#include <cstdlib>
#include <memory>

#include "gl_core/context_registry.h"
#include "glide_pack/param_indices.h"
#include "glide_pack/transition_renderer.h"
#include "tests/in_process_fixture.h"

bool effect_test::effectRendererExists() { return Brightloom::GlidePack::transitionRenderer != nullptr; }

namespace Brightloom::GlidePack {
namespace {

using effect_test::Pixel;
using effect_test::TestWorld;
using render_test::LiveGLObjects;

constexpr Pixel kUnwritten{0x5A, 0x5A, 0x5A, 0x5A};
constexpr Pixel kTransparent{0, 0, 0, 0};

// A layer of opaque colours that differ in every pixel.
TestWorld gradient(std::int32_t width, std::int32_t height, std::uint8_t seed) {
    TestWorld world(width, height, width * 4 + 12);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            world.at(x, y) = Pixel{255, static_cast<std::uint8_t>(seed + 20 * x), static_cast<std::uint8_t>(30 * y),
                                   static_cast<std::uint8_t>(seed + 7 * (x + y))};
    return world;
}

bool near(const Pixel& a, const Pixel& b) {
    const auto close = [](std::uint8_t p, std::uint8_t q) { return std::abs(int(p) - int(q)) <= 1; };
    return close(a.alpha, b.alpha) && close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

class RenderCommandTest : public effect_test::InProcessTest {
protected:
    void SetUp() override {
        InProcessTest::SetUp();
        useCanvas(8, 6);
        ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    }

    // The effect's own layer and a target layer of the same size, a fresh output world, the Center in the
    // middle.
    void useCanvas(std::int32_t width, std::int32_t height) {
        input = std::make_unique<TestWorld>(gradient(width, height, 5));
        target = std::make_unique<TestWorld>(gradient(width, height, 100));
        freshOutput();
        host.setInput(*input);
        host.setLayer(kParamTargetLayer, target.get());
        host.setPoint(kParamCenter, width / 2.0, height / 2.0);
    }
    // An output world of the input's size, every pixel kUnwritten.
    void freshOutput() { output = TestWorld(input->width(), input->height(), input->width() * 4 + 8, kUnwritten); }
    bool outputIs(const TestWorld& expected) {
        for (std::int32_t y = 0; y < output.height(); ++y)
            for (std::int32_t x = 0; x < output.width(); ++x)
                if (!near(output.at(x, y), expected.at(x, y))) {
                    ADD_FAILURE() << "at (" << x << ", " << y << "): " << output.at(x, y) << ", expected "
                                  << expected.at(x, y);
                    return false;
                }
        return true;
    }
    bool outputIsAll(Pixel pixel) {
        return outputIs(TestWorld(output.width(), output.height(), output.width() * 4, pixel));
    }
    // GL objects alive in the calling thread's context of the effect (which sees the shared ones too).
    LiveGLObjects liveObjects() {
        EXPECT_TRUE(ContextRegistry::contextForCurrentThread()->makeCurrent());
        const LiveGLObjects live = LiveGLObjects::now();
        wglMakeCurrent(nullptr, nullptr);
        return live;
    }

    std::unique_ptr<TestWorld> input, target;
};

TEST_F(RenderCommandTest, ProgressZeroShowsTheEffectsLayerAndOneTheTargetLayer) {
    host.setFloat(kParamProgress, 0);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_TRUE(outputIs(*input));
    EXPECT_TRUE(output.paddingUntouched());
    host.setFloat(kParamProgress, 100);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_TRUE(outputIs(*target));
}

// Without a target layer, layer 1 samples texture 0 (no image: transparent once its channels are read as
// the host's); the transition fades the effect's layer out.
TEST_F(RenderCommandTest, TargetLayerNoneRendersWithTextureZero) {
    host.setLayer(kParamTargetLayer, nullptr);
    host.setFloat(kParamProgress, 100);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_TRUE(outputIsAll(kTransparent));
    host.setFloat(kParamProgress, 0);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_TRUE(outputIs(*input));
}

// The second render's effect layer texture may take the name that the first render's target texture had;
// a failed check-out of the target must not show it as layer 1.
TEST_F(RenderCommandTest, TargetLayerWhoseCheckOutFailsIsTextureZeroNotAnEarlierRendersName) {
    host.setFloat(kParamProgress, 100);
    ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    ASSERT_TRUE(outputIs(*target));
    host.failingCheckouts[kParamTargetLayer] = PF_Err_INTERNAL_STRUCT_DAMAGED;
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE) << "parameter problems do not reach the render's result";
    EXPECT_TRUE(outputIsAll(kTransparent));
}

TEST_F(RenderCommandTest, FailedCheckOutsOfOtherParametersStillRender) {
    host.setFloat(kParamProgress, 0);
    for (int index : {kParamProgress, kParamCenter, kParamLayerMode, kParamContrast})
        host.failingCheckouts[index] = PF_Err_OUT_OF_MEMORY;
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
}

TEST_F(RenderCommandTest, HandleAllocationFailingReturns516RestoresTheContextAndLeavesNoTexture) {
    ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);  // the objects that outlive a render exist from here on
    const LiveGLObjects before = liveObjects();
    freshOutput();
    host.base().failNewHandle = true;
    const HGLRC current = wglGetCurrentContext();

    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(wglGetCurrentContext(), current);
    EXPECT_TRUE(outputIsAll(kUnwritten));
    EXPECT_EQ(liveObjects(), before);

    host.base().failNewHandle = false;
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(liveObjects(), before);
}

TEST_F(RenderCommandTest, TargetLayerThatCannotBeReadFailsTheRenderAndLeavesNoTexture) {
    ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    const LiveGLObjects before = liveObjects();
    TestWorld narrowRows(8, 6, 8 * 4);
    narrowRows.world()->rowbytes = 4;
    host.setLayer(kParamTargetLayer, &narrowRows);
    freshOutput();
    host.checkedIn.clear();

    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(host.checkedIn, std::vector<int>{kParamTargetLayer});
    EXPECT_TRUE(outputIsAll(kUnwritten));
    EXPECT_EQ(liveObjects().textures, before.textures);
    // The render target's layer of the render cut short goes at the next render's begin.
    host.setLayer(kParamTargetLayer, target.get());
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(liveObjects(), before);
}

TEST_F(RenderCommandTest, TwoSizesInARowEachFillTheirWholeOutput) {
    for (const auto& [width, height] : {std::pair{8, 6}, std::pair{5, 9}, std::pair{8, 6}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        useCanvas(width, height);
        host.setFloat(kParamProgress, 0);
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        EXPECT_TRUE(outputIs(*input));
        EXPECT_TRUE(output.paddingUntouched());
    }
}

TEST_F(RenderCommandTest, AThousandRendersHoldNoMoreGLObjectsThanOne) {
    host.setFloat(kParamProgress, 50);
    host.setFloat(kParamDistortionScale, 30);
    ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    const LiveGLObjects afterOne = liveObjects();
    for (int render = 1; render < 1000; ++render)
        ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE) << render;
    EXPECT_EQ(liveObjects(), afterOne);
}

TEST_F(RenderCommandTest, RenderWhoseContextCannotBeMadeCurrentFailsWithoutDrawing) {
    ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);  // the thread's context exists from here on
    freshOutput();
    win32gl_fail_call("wglMakeCurrent", 1);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_TRUE(outputIsAll(kUnwritten));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    win32gl_reset_controls();
    host.setFloat(kParamProgress, 0);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_TRUE(outputIs(*input));
}

TEST_F(RenderCommandTest, MissingRecordsAreRefused) {
    EXPECT_EQ(EntryPointFunc(PF_Cmd_RENDER, nullptr, host.outData(), host.params(), output.world(), nullptr),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(EntryPointFunc(PF_Cmd_RENDER, host.inData(), host.outData(), nullptr, output.world(), nullptr),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(EntryPointFunc(PF_Cmd_RENDER, host.inData(), host.outData(), host.params(), nullptr, nullptr),
              PF_Err_BAD_CALLBACK_PARAM);
}

}  // namespace
}  // namespace Brightloom::GlidePack
