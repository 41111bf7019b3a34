// BL Mount Box's render command driven through the stand-in host: layers checked out and in on every path,
// the host's failures reported with the output still written, layers of other sizes than the canvas, the
// host's context restored, and the same pixels from every thread and after setdown and setup again.
#include "effect_host/driver_limits.h"
#include "mount_box/tests/frame_image.h"
#include "tests/stand_in_host_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Brightloom::EffectHost {
namespace {

constexpr PF_Pixel kNothing{0, 0, 0, 0};
constexpr PF_Pixel kGreen{255, 0, 255, 0};
constexpr PF_Pixel kBlue{255, 0, 0, 255};

// Parameter indices and choices, as the host shows them.
constexpr int kFrameScale = 1, kFrameLayer = 2, kContentLayer = 3, kMarginTop = 5, kMarginBottom = 6, kMarginLeft = 7,
              kMarginRight = 8, kContentScale = 10, kContentOrder = 17;
constexpr int kStretchXY = 1, kRepeatXY = 2, kAspectFill = 1, kAspectFit = 2, kStretch = 3;

using MountBox::Testing::frameImagePixel;

World frameImage() {
    constexpr int side = MountBox::Testing::kFrameImageSide;
    World world(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            world.setPixel(x, y, frameImagePixel(x, y));
    return world;
}

World uniform(int width, int height, PF_Pixel colour) {
    World world(width, height);
    world.fill(colour);
    return world;
}

// Repeat XY of the frame image on an 18 x 18 canvas with margins of 4: two whole tiles and a short one of
// 2 pixels each way, every canvas pixel showing one image pixel.
PF_Pixel repeatedFramePixel(int x, int y) {
    const auto image = [](int canvas) {
        return canvas < 4 ? canvas : canvas >= 14 ? canvas - 6 : 4 + (canvas - 4) % 4;
    };
    return frameImagePixel(image(x), image(y));
}

class MountBoxRenderTest : public StandInHostTest {
protected:
    MountBoxRenderTest() : StandInHostTest(BL_MOUNT_BOX_PATH) {}

    void SetUp() override {
        StandInHostTest::SetUp();
        contextsAtStart = win32gl_live_gl_contexts();
        setUpEffect();
    }

    void setUpEffect() {
        ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    }

    void setLayer(int index, World world) { host->params().setLayer(index, &host->keepWorld(std::move(world))); }
    void setMargins(int top, int bottom, int left, int right) {
        host->params().setSlider(kMarginTop, top);
        host->params().setSlider(kMarginBottom, bottom);
        host->params().setSlider(kMarginLeft, left);
        host->params().setSlider(kMarginRight, right);
    }
    // The frame image repeated over an 18 x 18 canvas.
    void repeatScene() {
        host->setInput(World(18, 18));
        setLayer(kFrameLayer, frameImage());
        host->params().setPopup(kFrameScale, kRepeatXY);
        setMargins(4, 4, 4, 4);
    }

    // Every pixel of the last output against the expected picture; reports the first few that differ.
    void expectOutput(const std::function<PF_Pixel(int, int)>& expected) {
        const World& output = host->output();
        int shown = 0;
        for (int y = 0; y < output.height(); ++y)
            for (int x = 0; x < output.width(); ++x)
                if (output.pixel(x, y) != expected(x, y) && shown++ < 6)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): expected " << describePixel(expected(x, y))
                                  << ", got " << describePixel(output.pixel(x, y));
        EXPECT_TRUE(output.paddingIntact());
    }

    std::vector<int> checkoutIndices() const {
        std::vector<int> indices;
        for (const CheckoutCall& call : host->lastCommand().checkouts)
            indices.push_back(call.index);
        return indices;
    }

    int contextsAtStart = 0;
};

TEST_F(MountBoxRenderTest, RepeatXYDrawsTheFrameThroughTheHost) {
    repeatScene();
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    expectOutput(repeatedFramePixel);
    // The frame layer, the content layer, then the eleven other parameters, each checked in again.
    EXPECT_EQ(checkoutIndices(), (std::vector<int>{2, 3, 1, 10, 17, 5, 6, 7, 8, 12, 13, 14, 15}));
    EXPECT_EQ(host->lastCommand().checkins.size(), 13u);
}

// Without a frame layer (none chosen, or an empty one) nothing is uploaded: the output is transparent
// black in every byte, whatever the content layer holds.
TEST_F(MountBoxRenderTest, NoFrameLayerGivesAnAllZeroOutput) {
    host->setInput(World(20, 16));
    setLayer(kContentLayer, uniform(8, 8, kGreen));
    for (bool emptyFrame : {false, true}) {
        if (emptyFrame)
            setLayer(kFrameLayer, World(0, 0));
        for (int mode : {kAspectFill, kAspectFit, kStretch}) {
            for (int order : {1, 2}) {
                SCOPED_TRACE(testing::Message() << (emptyFrame ? "empty frame" : "no frame") << ", content mode "
                                                << mode << ", order " << order);
                host->params().setPopup(kContentScale, mode);
                host->params().setPopup(kContentOrder, order);
                EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
                expectOutput([](int, int) { return kNothing; });
            }
        }
    }
}

// A failing check-out or check-in of a layer is the render's result, and the render still runs to its end:
// the output is written with what could be drawn. After the first failure no layer is checked out, but
// every record is checked in (the host's manners check would say otherwise).
struct LayerFault {
    const char* name;
    bool checkout;  // else the check-in fails
    int index;
    bool frameDrawn, contentDrawn;
    std::vector<int> layerCheckouts;
};

void PrintTo(const LayerFault& fault, std::ostream* out) { *out << fault.name; }

class LayerFaultTest : public MountBoxRenderTest, public ::testing::WithParamInterface<LayerFault> {};

TEST_P(LayerFaultTest, ReportsTheErrorWithTheOutputWritten) {
    const LayerFault& fault = GetParam();
    constexpr PF_Err kError = PF_Err_OUT_OF_MEMORY;
    host->setInput(World(20, 20));
    setLayer(kFrameLayer, uniform(12, 12, kBlue));
    setLayer(kContentLayer, uniform(4, 4, kGreen));
    host->params().setPopup(kContentScale, kStretch);
    setMargins(4, 4, 4, 4);
    if (fault.checkout)
        host->failCheckout(fault.index, kError);
    else
        host->failCheckin(fault.index, kError);

    EXPECT_EQ(send(PF_Cmd_RENDER), kError);
    std::vector<int> layerCheckouts = checkoutIndices();
    layerCheckouts.resize(std::min<std::size_t>(layerCheckouts.size(), fault.layerCheckouts.size()));
    EXPECT_EQ(layerCheckouts, fault.layerCheckouts);
    EXPECT_EQ(host->lastCommand().checkins.size(), 13u) << "both layers and the eleven others checked in";
    const auto opening = [](int x, int y) { return x >= 4 && x < 16 && y >= 4 && y < 16; };
    expectOutput([&](int x, int y) {
        if (fault.contentDrawn && opening(x, y))
            return kGreen;
        return fault.frameDrawn ? kBlue : kNothing;
    });

    host->clearFaults();
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    expectOutput([&](int x, int y) { return opening(x, y) ? kGreen : kBlue; });
}

INSTANTIATE_TEST_SUITE_P(Faults, LayerFaultTest,
                         ::testing::Values(LayerFault{"FrameCheckout", true, kFrameLayer, false, false, {2, 1}},
                                           LayerFault{"FrameCheckin", false, kFrameLayer, true, false, {2, 1}},
                                           LayerFault{"ContentCheckout", true, kContentLayer, true, false, {2, 3, 1}},
                                           LayerFault{"ContentCheckin", false, kContentLayer, true, true, {2, 3, 1}}),
                         [](const ::testing::TestParamInfo<LayerFault>& info) { return std::string(info.param.name); });

// A frame or content layer one pixel wider than the graphics driver's textures: the render fails with
// PF_Err_OUT_OF_MEMORY (not 516) and leaves the output unwritten, every record checked in again (the manners
// check) and the host's context current again; the next render, with layers that fit, draws them.
struct TooLargeLayer {
    const char* name;
    int index;
    GlBeforeCommand state;
};

void PrintTo(const TooLargeLayer& layer, std::ostream* out) { *out << layer.name; }

class TooLargeLayerTest : public MountBoxRenderTest, public ::testing::WithParamInterface<TooLargeLayer> {};

TEST_P(TooLargeLayerTest, FailsWithOutOfMemoryAndTheNextRenderDraws) {
    const TooLargeLayer& layer = GetParam();
    host->setGlBeforeCommand(layer.state);
    host->setInput(World(20, 20));
    host->params().setPopup(kContentScale, kStretch);
    setMargins(4, 4, 4, 4);
    const auto fitting = [&] {
        setLayer(kFrameLayer, uniform(12, 12, kBlue));
        setLayer(kContentLayer, uniform(4, 4, kGreen));
    };
    fitting();
    setLayer(layer.index, uniform(kDriverLargestSide + 1, 1, kGreen));
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(layer.state));
    expectOutput([](int, int) { return Host::kUnwrittenPixel; });

    fitting();
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(layer.state));
    expectOutput([](int x, int y) { return x >= 4 && x < 16 && y >= 4 && y < 16 ? kGreen : kBlue; });
}

INSTANTIATE_TEST_SUITE_P(
    Layers, TooLargeLayerTest,
    ::testing::Values(TooLargeLayer{"FrameWithTheHostsContext", kFrameLayer, GlBeforeCommand::HostContext},
                      TooLargeLayer{"FrameWithoutContext", kFrameLayer, GlBeforeCommand::NoContext},
                      TooLargeLayer{"ContentWithTheHostsContext", kContentLayer, GlBeforeCommand::HostContext},
                      TooLargeLayer{"ContentWithoutContext", kContentLayer, GlBeforeCommand::NoContext}),
    [](const ::testing::TestParamInfo<TooLargeLayer>& info) { return std::string(info.param.name); });

// A parameter that cannot be read leaves the renderer with its fallback (here: no margins), so the picture is
// not what the user asked for: the render says so, with the output written all the same.
TEST_F(MountBoxRenderTest, AParameterThatCannotBeReadFailsTheRender) {
    repeatScene();
    host->failCheckout(kMarginTop, PF_Err_INVALID_INDEX);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_INVALID_INDEX);
    EXPECT_NE(host->output().pixel(0, 0), Host::kUnwrittenPixel);
}

// Canvas, output and frame rectangle follow the effect's own layer; the frame and content layers keep their
// own sizes: the frame's corners stay 4 x 4 image pixels, its bands stretch along their length only, and the
// content stretches over the opening. (The bands' ends blend with the corners under the linear filter, so
// the bands are checked along their middles.)
TEST_F(MountBoxRenderTest, LayersOfOtherSizesThanTheCanvas) {
    host->setInput(World(24, 20));
    setLayer(kFrameLayer, frameImage());
    setLayer(kContentLayer, uniform(7, 5, kGreen));
    host->params().setPopup(kFrameScale, kStretchXY);
    host->params().setPopup(kContentScale, kStretch);
    setMargins(4, 4, 4, 4);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    const World& output = host->output();
    ASSERT_EQ(output.width(), 24);
    ASSERT_EQ(output.height(), 20);
    for (int y : {0, 1, 2, 3, 16, 17, 18, 19})
        for (int x : {0, 1, 2, 3, 20, 21, 22, 23})
            EXPECT_EQ(output.pixel(x, y), frameImagePixel(x < 4 ? x : x - 12, y < 4 ? y : y - 8)) << x << ", " << y;
    for (int y = 4; y < 16; ++y)
        for (int x = 4; x < 20; ++x)
            EXPECT_EQ(output.pixel(x, y), kGreen) << x << ", " << y;
    for (int across = 0; across < 4; ++across) {
        EXPECT_EQ(output.pixel(across, 10), frameImagePixel(0, 5)) << "left band";
        EXPECT_EQ(output.pixel(20 + across, 10), frameImagePixel(8, 5)) << "right band";
        EXPECT_EQ(output.pixel(12, across), frameImagePixel(5, 0)) << "top band";
        EXPECT_EQ(output.pixel(12, 16 + across), frameImagePixel(5, 8)) << "bottom band";
    }
    EXPECT_TRUE(output.paddingIntact());
}

// An effect layer without pixels gives a canvas and an output without pixels: nothing to draw, no error.
TEST_F(MountBoxRenderTest, AnEmptyCanvasRendersNothingAndFailsNothing) {
    setLayer(kFrameLayer, frameImage());
    setLayer(kContentLayer, uniform(4, 4, kGreen));
    for (int mode : {kAspectFill, kAspectFit, kStretch}) {
        host->params().setPopup(kContentScale, mode);
        host->setInput(World(0, 0));
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE) << mode;
        host->setInput(World(0, 6));
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE) << mode;
    }
    repeatScene();
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    expectOutput([](int x, int y) { return x >= 4 && x < 14 && y >= 4 && y < 14 ? kGreen : repeatedFramePixel(x, y); });
}

// Aspect Fit through the host: a 20 x 10 content on a 40 x 40 canvas with top and bottom margins of 2
// scales by 2 and sits at y 10 to 30; the frame (blue) shrinks around it to y 8 to 32.
TEST_F(MountBoxRenderTest, AspectFitShrinksTheFrameAroundTheContent) {
    host->setInput(World(40, 40));
    setLayer(kFrameLayer, uniform(8, 8, kBlue));
    setLayer(kContentLayer, uniform(20, 10, kGreen));
    host->params().setPopup(kContentScale, kAspectFit);
    setMargins(2, 2, 0, 0);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    expectOutput([](int, int y) { return y < 8 || y >= 32 ? kNothing : y >= 10 && y < 30 ? kGreen : kBlue; });
}

// The host's context is current again after every render, whether it returns or fails; a layer whose upload
// fails (the host hands out no pixels, or rows GL cannot step through) is checked in all the same.
TEST_F(MountBoxRenderTest, HostContextRestoredAndLayersCheckedInWhetherTheRenderReturnsOrFails) {
    repeatScene();
    setLayer(kContentLayer, uniform(4, 4, kGreen));
    for (GlBeforeCommand state : kHostStates) {
        host->setGlBeforeCommand(state);
        const CurrentGlContext expected = expectedAfter(state);
        SCOPED_TRACE(state == GlBeforeCommand::HostContext ? "host context" : "none current");

        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        EXPECT_EQ(host->lastCommand().glAfter, expected);

        host->giveNullPixels(true);
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_EQ(host->lastCommand().glAfter, expected);
        host->clearFaults();

        setLayer(kContentLayer, World(4, 4, 4 * 4 + 2));  // rows 18 bytes apart
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_EQ(host->lastCommand().glAfter, expected);
        setLayer(kContentLayer, uniform(4, 4, kGreen));

        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        EXPECT_EQ(host->lastCommand().glAfter, expected);
        expectOutput(
            [](int x, int y) { return x >= 4 && x < 14 && y >= 4 && y < 14 ? kGreen : repeatedFramePixel(x, y); });
    }
}

TEST_F(MountBoxRenderTest, RendersFromTwoThreadsGiveTheSamePixels) {
    repeatScene();
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    expectOutput(repeatedFramePixel);
    for (int round = 0; round < 2; ++round) {
        std::thread([&] { EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE); }).join();
        expectOutput(repeatedFramePixel);
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        expectOutput(repeatedFramePixel);
    }
}

// Setdown deletes the renderer and setup makes a new one; when setdown cannot make its root context
// current, the GL objects go with the contexts and their names are forgotten, so that the contexts of the
// next setup (which may get the same handles) never use them. Either way the next renders draw correctly and
// nothing is left behind.
TEST_F(MountBoxRenderTest, SetupAfterSetdownDrawsAgainAlsoWhenSetdownHadNoContext) {
    for (bool rootFails : {false, true, true}) {
        SCOPED_TRACE(rootFails ? "setdown could not make its root current" : "ordinary setdown");
        repeatScene();
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        std::thread([&] { EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE); }).join();
        expectOutput(repeatedFramePixel);

        if (rootFails)
            win32gl_fail_call("wglMakeCurrent", 1);
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
        win32gl_reset_controls();
        EXPECT_EQ(win32gl_live_gl_contexts(), contextsAtStart) << "the root and every thread's context go";

        setUpEffect();
        repeatScene();
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        expectOutput(repeatedFramePixel);
        std::thread([&] { EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE); }).join();
        expectOutput(repeatedFramePixel);
    }
}

}  // namespace
}  // namespace Brightloom::EffectHost
