// The render command's options: how they are read (every number overflow-checked, one sentence for each
// mistake) and how they set up a host, on the fixture effect.
#include "effect_host/driver_limits.h"
#include "effect_host/png_io.h"
#include "effect_host/render_request.h"
#include "effect_host/testing/host_error_text.h"
#include "effect_host/testing/scratch_folder.h"
#include "fake_effect_host.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace Brightloom::EffectHost {
namespace {

using Testing::hostErrorOf;

// Each option is given once as "--name value" and once as "--name=value". The size accepts an
// upper-case X as well as the lower-case x used elsewhere. In "--param=Name=a=b" only the first
// '=' after the parameter splits it from its value, so the value stays "a=b".
TEST(RenderOptions, ReadsBothFormsOfEachOption) {
    const RenderRequest request =
        parseRenderOptions({"--out=a.png", "--size", "7X5", "--time=1.5", "--downsample", "2", "--layer", "2=b.png",
                            "--layer=Frame Layer=c.png", "--param", "Margin/Top=-5", "--param=Name=a=b"});
    EXPECT_EQ(request.out, "a.png");
    EXPECT_EQ(request.width, 7);
    EXPECT_EQ(request.height, 5);
    EXPECT_TRUE(request.sizeGiven);
    EXPECT_EQ(request.seconds, 1.5);
    EXPECT_EQ(request.downsample, 2);
    ASSERT_EQ(request.layers.size(), 2u);  // both kept in order; the last one for a parameter counts
    // The second --layer is the "=" form, and its parameter name keeps the space in "Frame Layer"
    // because the split is at the first '='.
    EXPECT_EQ(request.layers[1].parameter, "Frame Layer");
    EXPECT_EQ(request.layers[1].value, "c.png");
    ASSERT_EQ(request.values.size(), 2u);
    EXPECT_EQ(request.values[0].parameter, "Margin/Top");
    EXPECT_EQ(request.values[0].value, "-5");
    EXPECT_EQ(request.values[1].value, "a=b");

    // With only --out, every other field falls back: a kDefaultCanvasSide square, time 0 and
    // downsample 1. sizeGiven stays false, so a default size can be told from one the user asked
    // for.
    const RenderRequest plain = parseRenderOptions({"--out", "x.png"});
    EXPECT_EQ(plain.width, kDefaultCanvasSide);
    EXPECT_EQ(plain.height, kDefaultCanvasSide);
    EXPECT_FALSE(plain.sizeGiven);
    EXPECT_EQ(plain.seconds, 0.0);
    EXPECT_EQ(plain.downsample, 1);
}

TEST(RenderOptions, RefusesEachMistakeWithASentence) {
    using Arguments = std::vector<std::string>;
    // Each case pairs the arguments with a part of the expected message, matched as a substring,
    // so only the sentence that matters is pinned. 4294967360 and 1x99999999999999999999 are past
    // what 32- and 64-bit integers hold, as 18446744073709551617 is for --downsample. The message
    // still quotes each as typed, not a wrapped value.
    const std::pair<Arguments, const char*> cases[] = {
        {{"extra"}, "'extra' is not an option: options start with --"},
        {{"--out", "a.png", "b.png"}, "'b.png' is not an option"},
        {{"--wobble", "1"}, "unknown option --wobble (effect_host --help lists the options)"},
        {{"--out"}, "--out needs a value"},
        {{"--out", "--size", "3x3"}, "--out needs a value"},
        {{"--out="}, "--out needs a file name"},
        {{"--size", "3x3", "--size=4x4"}, "--size is given more than once"},
        {{"--size", "0x3"}, "--size 0x3: a canvas needs a width and a height of at least 1 pixel"},
        {{"--size", "-3x4"}, "at least 1 pixel"},
        {{"--size", "4294967360x48"}, "a side of 4294967360 pixels is more than 16384, the largest canvas"},
        {{"--size", "16385x1"}, "a side of 16385 pixels is more than 16384"},
        {{"--size", "1x99999999999999999999"}, "a side of 99999999999999999999 pixels is more than 16384"},
        {{"--size", "64"}, "--size wants WxH, two whole numbers such as 640x360, not '64'"},
        {{"--size", "64x"}, "not '64x'"},
        {{"--size", "1x2x3"}, "not '1x2x3'"},
        {{"--size", "1.5x2"}, "not '1.5x2'"},
        {{"--param", "5"}, "--param wants P=VALUE, P a parameter's index or name, not '5'"},
        {{"--layer", "=a.png"}, "--layer wants P=VALUE"},
        {{"--time", "-1"}, "--time -1: the time rendered cannot be before 0 seconds"},
        {{"--time", "soon"}, "--time wants seconds, a decimal number such as 1.5, not 'soon'"},
        {{"--time", "715828"}, "--time 715828 is beyond the host's clock, which counts up to 715827 seconds"},
        {{"--time", "1e400"}, "is beyond the host's clock"},
        {{"--downsample", "0"}, "--downsample 0: N goes from 1 to 16384"},
        {{"--downsample", "16385"}, "N goes from 1 to 16384"},
        {{"--downsample", "18446744073709551617"}, "N goes from 1 to 16384"},
        {{"--downsample", "1.5"}, "--downsample wants a whole number N (1/N resolution), not '1.5'"},
    };
    for (const auto& [arguments, sentence] : cases) {
        // hostErrorOf runs the call and returns the error's text, or "(no error)" when nothing is
        // thrown. A case that wrongly passes therefore fails the find, not the test harness.
        const std::string message = hostErrorOf([&] { parseRenderOptions(arguments); });
        // On a failure, the first argument and the whole message are printed, which is enough to
        // tell the cases apart.
        EXPECT_NE(message.find(sentence), std::string::npos) << arguments.front() << ": " << message;
    }
}

// Runs the option reader against the fixture effect's host, with PNG inputs written into a folder
// that belongs to the test.
class RenderRequestTest : public FakeEffectHostTest {
protected:
    void SetUp() override {
        // The base setup runs first, then setUpParams, so every test starts from the fixture
        // effect's parameters.
        FakeEffectHostTest::SetUp();
        setUpParams();
    }
    // A PNG of a uniform colour, in the test's own folder.
    std::string image(const std::string& name, int width, int height, PF_Pixel pixel) {
        World world(width, height);
        world.fill(pixel);
        const std::string path = scratch.file(name);
        // The file is written under the scratch folder, so it goes when the fixture does.
        writePng(path, world);
        return path;
    }

    // Parses and applies in one step, with the full image memory by default. Only the memory-bound
    // test passes a smaller one.
    void apply(const std::vector<std::string>& arguments, std::uint64_t imageMemory = kMaxImageMemory) {
        applyRenderRequest(*host, parseRenderOptions(arguments), imageMemory);
    }
    std::string applyRefusal(const std::vector<std::string>& arguments, std::uint64_t imageMemory = kMaxImageMemory) {
        return hostErrorOf([&] { apply(arguments, imageMemory); });
    }

    const Testing::ScratchFolder scratch;
};

TEST_F(RenderRequestTest, NamesAndIndicesSetTheSameParameters) {
    apply({"--param",   "Mode=invert", "--param",    "Amount=-100", "--param",        "Mix=50",      "--param",
           "Angle=450", "--param",     "Enabled=on", "--param",     "Tint=#80010203", "--param",     "Center=10.5,20",
           "--param",   "Fixed=2.5",   "--param",    "Box/Top=10",  "--param",        "Inner/Top=-5"});
    const ParameterStore& params = host->params();
    EXPECT_EQ(params.at(kFakeMode).value.u.pd.value, 2);
    EXPECT_EQ(params.at(kFakeAmount).value.u.sd.value, -100);
    EXPECT_EQ(params.at(kFakeMix).value.u.fs_d.value, 50.0);
    EXPECT_EQ(params.at(kFakeAngle).value.u.ad.value, 450 << 16);
    EXPECT_EQ(params.at(kFakeEnabled).value.u.bd.value, 1);
    EXPECT_EQ(params.at(kFakeTint).value.u.cd.value, (PF_Pixel{0x80, 1, 2, 3}));
    EXPECT_EQ(params.at(kFakeCenter).value.u.td.x_value, 21 << 15);
    EXPECT_EQ(params.at(kFakeCenter).value.u.td.y_value, 20 << 16);
    EXPECT_EQ(params.at(kFakeFixed).value.u.fd.value, 5 << 15);
    EXPECT_EQ(params.at(kFakeBoxTop).value.u.sd.value, 10);
    EXPECT_EQ(params.at(kFakeInnerTop).value.u.sd.value, -5);

    // "Top" alone ends two paths and is refused as ambiguous. Index 0 is the canvas, 10 is a group
    // start and 19 is one past the last parameter, 18.
    const std::pair<const char*, const char*> refusals[] = {
        {"Top=1", "--param Top=1: 'Top' names more than one parameter: Box/Top (14) and Box/Inner/Top (16)"},
        {"Box/Top=11", "--param Box/Top=11: Box/Top takes a whole number from 0 to 10, not '11'"},
        {"Mode=4", "--param Mode=4: Mode is one of \"Copy\" (1), \"Invert\" (2) or \"Other Layer\" (3), not '4'"},
        {"Mix=1000.5", "Mix takes a number from 0 to 1000 (per cent), not '1000.5'"},
        {"Other Layer=a.png", "--param Other Layer=a.png: Other Layer is a layer; give it with --layer"},
        {"0=1", "parameter 0 is the effect's own layer, given by --size or --layer 0=FILE.png"},
        {"Group=1", "'Group' is a group, not a parameter"},
        {"10=1", "--param 10=1: parameter 10 is a group start and takes no value from text"},
        {"19=1", "the effect has no parameter 19 (its parameters are 0 to 18)"},
    };
    for (const auto& [option, sentence] : refusals) {
        const std::string message = applyRefusal({"--param", option});
        EXPECT_NE(message.find(sentence), std::string::npos) << option << ": " << message;
    }
}

// The first --layer for 8 names a file that does not exist. apply still succeeds because the later
// "Other Layer=" file replaces it before anything is read. "none" leaves the layer's data null.
// Mode "Other Layer" copies that layer to the output, so the output's corner pixel is red.
TEST_F(RenderRequestTest, OnlyTheLastImageGivenForALayerIsRead) {
    const std::string red = image("red.png", 3, 2, PF_Pixel{255, 255, 0, 0});
    apply({"--size", "3x2", "--layer", "8=/nonexistent/never-read.png", "--layer", "Other Layer=" + red, "--layer",
           "Self Layer=none", "--param", "Mode=Other Layer"});
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(seen().checkedOut[kFakeOtherLayer].u.ld.width, 3);
    EXPECT_EQ(seen().checkedOut[kFakeSelfLayer].u.ld.data, nullptr);
    EXPECT_EQ(host->output().pixel(2, 1), (PF_Pixel{255, 255, 0, 0}));

    // A second apply on the same host: "self" hands the layer the input world's own pixels, and
    // "none" clears the layer that held red before.
    apply({"--layer", "9=self", "--layer", "8=none"});
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(seen().checkedOut[kFakeSelfLayer].u.ld.data, host->input().record().data);
    EXPECT_EQ(seen().checkedOut[kFakeOtherLayer].u.ld.data, nullptr);
}

// Halving rounds up: the 7 x 5 canvas becomes 4 x 3 and the 5 x 3 layer becomes 3 x 2. The point
// (10, 21) is halved to 5 and 10.5, the latter as 21 << 15. The 1.5 seconds arrive as current_time
// 4500, beside the host's own kTimeStep and kTimeScale.
TEST_F(RenderRequestTest, DownsampleReducesEveryWorldAndScalesPoints) {
    const std::string canvas = image("canvas.png", 7, 5, PF_Pixel{255, 10, 20, 30});
    const std::string other = image("other.png", 5, 3, PF_Pixel{255, 1, 2, 3});
    apply({"--layer", "0=" + canvas, "--layer", "8=" + other, "--downsample", "2", "--param", "Center=10,21", "--time",
           "1.5"});
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(seen().in.width, 4);
    EXPECT_EQ(seen().in.height, 3);
    EXPECT_EQ(seen().in.downsample_x.num, 1);
    EXPECT_EQ(seen().in.downsample_x.den, 2u);
    EXPECT_EQ(seen().in.downsample_y.den, 2u);
    EXPECT_EQ(seen().output.width, 4);
    EXPECT_EQ(seen().checkedOut[kFakeOtherLayer].u.ld.width, 3);
    EXPECT_EQ(seen().checkedOut[kFakeOtherLayer].u.ld.height, 2);
    EXPECT_EQ(seen().checkedOut[kFakeCenter].u.td.x_value, 5 << 16);
    EXPECT_EQ(seen().checkedOut[kFakeCenter].u.td.y_value, 21 << 15);
    EXPECT_EQ(seen().in.current_time, 4500);
    EXPECT_EQ(seen().in.time_step, kTimeStep);
    EXPECT_EQ(seen().in.time_scale, kTimeScale);
    // (3, 2) is the last pixel of the reduced 4 x 3 canvas, which still holds the canvas colour.
    EXPECT_EQ(host->input().pixel(3, 2), (PF_Pixel{255, 10, 20, 30}));
}

TEST_F(RenderRequestTest, APointLeftUnsetIsAtItsPerCentOfTheReducedCanvas) {
    // The default point is taken from the canvas after reduction. Taken from 64 x 48 it would be
    // (32, 24).
    apply({"--size", "64x48", "--downsample", "2"});
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(seen().checkedOut[kFakeCenter].u.td.x_value, 16 << 16);  // 50 % of 32
    EXPECT_EQ(seen().checkedOut[kFakeCenter].u.td.y_value, 12 << 16);  // 50 % of 24
}

TEST_F(RenderRequestTest, RefusesLayersThatDoNotFit) {
    const std::string small = image("small.png", 300, 300, PF_Pixel{255, 0, 0, 0});
    // The canvas cannot come from both --size and a layer 0 file, and it cannot be "self". A
    // slider cannot be a layer, and an empty value is refused. A file that cannot be read gives
    // the system's reason after the path.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--size", "4x4", "--layer", "0=" + small}, "--layer 0=" + small + ": --size gives the canvas too"},
        {{"--layer", "0=self"}, "the effect's own layer (0) is the canvas and must be a PNG file"},
        {{"--layer", "Amount=" + small}, "Amount is a slider, not a layer; set it with --param"},
        {{"--layer", "8="}, "Other Layer takes a PNG file, none or self"},
        {{"--layer", "8=/nonexistent/a.png"},
         "--layer 8=/nonexistent/a.png: cannot read /nonexistent/a.png: No such file"},
    };
    for (const auto& [arguments, sentence] : cases) {
        const std::string message = applyRefusal(arguments);
        EXPECT_NE(message.find(sentence), std::string::npos) << message;
    }
}

TEST_F(RenderRequestTest, AllTheImagesOfARenderStayWithinTheMemoryBound) {
    // 300 x 300 images take 352 KiB each, the 256 x 256 canvas and its output 512 KiB together.
    const std::string a = image("a.png", 300, 300, PF_Pixel{255, 0, 0, 0});
    const std::string b = image("b.png", 300, 300, PF_Pixel{255, 0, 0, 0});
    const std::uint64_t oneMiB = 1 << 20;
    // With 1 MiB, one 352 KiB image plus the 512 KiB canvas and output is 864 KiB, which fits.
    EXPECT_EQ(applyRefusal({"--layer", "8=" + a}, oneMiB), "(no error)");
    // Puts Other Layer back to its default, so the next call starts from nothing read.
    host->params().setDefaultLayer(kFakeOtherLayer);
    // Two images add up to 704 + 512 = 1216 KiB. The message rounds that up to 2 MiB and refuses
    // it.
    EXPECT_EQ(applyRefusal({"--layer", "8=" + a, "--layer", "9=" + b}, oneMiB),
              "the images of this render would take 2 MiB, more than the 1 MiB the host holds for one render");
    // The bound is checked before any file is read, so both layers keep their defaults.
    EXPECT_EQ(host->params().at(kFakeSelfLayer).layerSource, LayerSource::Default);  // nothing was read
    EXPECT_EQ(host->params().at(kFakeOtherLayer).layerSource, LayerSource::Default);
}

// A render that ran out of memory names the layers that the driver cannot hold, else the canvas.
TEST(RenderFailure, NamesTheLayersBeyondTheDriverElseTheCanvas) {
    // Results 4 and 516 are the numbers these messages give for PF_Err_OUT_OF_MEMORY and
    // PF_Err_BAD_CALLBACK_PARAM.
    const std::string start = "the effect ran out of memory (result 4) rendering a 64 x 48 canvas: ";
    const std::string limits = "more than the graphics driver holds as a layer (effect_host --help gives its limits)";
    // With no layer named, the fault falls on the canvas size. One layer takes the singular
    // wording. Two are joined by "and" and share "each". Any other result ignores the list.
    EXPECT_EQ(renderFailure(PF_Err_OUT_OF_MEMORY, 64, 48), start + "the size is beyond what it can render");
    EXPECT_EQ(renderFailure(PF_Err_OUT_OF_MEMORY, 64, 48, {"Frame Layer (2) is 16384 x 16384 pixels"}),
              start + "Frame Layer (2) is 16384 x 16384 pixels, " + limits);
    EXPECT_EQ(renderFailure(PF_Err_OUT_OF_MEMORY, 64, 48, {"A (2) is 1 x 20000 pixels", "B (3) is 20000 x 1 pixels"}),
              start + "A (2) is 1 x 20000 pixels and B (3) is 20000 x 1 pixels, each " + limits);
    EXPECT_EQ(renderFailure(PF_Err_BAD_CALLBACK_PARAM, 64, 48, {"A (2) is 1 x 20000 pixels"}),
              "the effect failed the render with result 516 (bad callback parameter)");
}

// The driver is asked about each layer parameter's image, whichever way the parameter holds it: here an
// image of the host's one pixel wider than the driver's textures, and the canvas, which the layer that
// defaults to the effect's own layer holds.
TEST_F(RenderRequestTest, LayersBeyondTheDriverAreThoseItCannotHold) {
    // A fresh host has no layer beyond the driver.
    EXPECT_EQ(layersBeyondTheDriver(*host), std::vector<std::string>{});
    // The image is one pixel wider than kDriverLargestSide, which the message shows as 16385.
    host->setLayerImage(kFakeOtherLayer, World(kDriverLargestSide + 1, 1));
    EXPECT_EQ(layersBeyondTheDriver(*host), std::vector<std::string>{"Other Layer (8) is 16385 x 1 pixels"});
    // The tall canvas reaches the report through Self Layer (9), which holds the effect's own
    // layer by default. Other Layer stays first, in index order.
    host->setInput(World(1, kDriverLargestSide + 1));
    EXPECT_EQ(layersBeyondTheDriver(*host),
              (std::vector<std::string>{"Other Layer (8) is 16385 x 1 pixels", "Self Layer (9) is 1 x 16385 pixels"}));
    EXPECT_EQ(currentGlContext(), CurrentGlContext{}) << "the question left a context current";
}

}  // namespace
}  // namespace Brightloom::EffectHost
