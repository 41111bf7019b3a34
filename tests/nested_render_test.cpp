// Renders nested on one thread, as a host runs a layer's own effects when an effect checks that layer out:
// BL Glide Pack's target layer or BL Mount Box's content layer carrying an effect of the same deliverable or
// of the other, on an inner canvas of the outer's size and of another. Each of the two renders gives exactly
// the pixels it gives alone, and both hosts see good manners.
#include "glide_pack/param_indices.h"
#include "mount_box/param_indices.h"
#include "tests/fixture_images.h"
#include "tests/stand_in_host_fixture.h"

#include <memory>
#include <string>

namespace Brightloom::EffectHost {
namespace {

enum class Effect { GlidePack, MountBox };

const char* pathOf(Effect effect) { return effect == Effect::GlidePack ? BL_GLIDE_PACK_PATH : BL_MOUNT_BOX_PATH; }

// The layer whose check-out runs the nested render: the one that carries the other effect in a chain.
PF_ParamIndex nestingLayer(Effect effect) {
    return effect == Effect::GlidePack ? PF_ParamIndex{GlidePack::kParamTargetLayer}
                                       : PF_ParamIndex{MountBox::kParamContentLayer};
}

// Two settings of each effect that differ in every value the renderer keeps, so that one render's values
// showing up in the other's picture would change it.
void setScene(Host& host, Effect effect, bool outer, int width, int height) {
    ParameterStore& params = host.params();
    if (effect == Effect::GlidePack) {
        using namespace GlidePack;
        host.setInput(outer ? TestImages::glideFrom() : TestImages::glideTo(width, height));
        host.setLayerImage(kParamTargetLayer, outer ? TestImages::glideTo(48, 36) : TestImages::glideFrom());
        params.setPoint(kParamCenter, host.input().width() / 2.0, host.input().height() / 2.0);
        params.setFromText(kParamLayerMode, outer ? "Mirror" : "Repeat");
        params.setFromText(kParamProgress, outer ? "40" : "70");
        params.setFromText(kParamOffsetX, outer ? "10" : "-15");
        params.setFromText(kParamOffsetMode, outer ? "Ping Pong" : "Static End");
        params.setFromText(kParamScaleX, outer ? "-20" : "30");
        params.setFromText(kParamRotation, outer ? "15" : "-40");
        params.setFromText(kParamDistortionScale, outer ? "30" : "-20");
        params.setFromText(kParamChromaticAberrationScale, outer ? "20" : "0");
        params.setFromText(kParamHue, outer ? "25" : "0");
        params.setFromText(kParamSaturation, outer ? "-50" : "40");
        params.setFromText(kParamBrightness, outer ? "0" : "20");
        return;
    }
    using namespace MountBox;
    host.setInput(World(width, height));
    host.setLayerImage(kParamFrameLayer, TestImages::frame());
    host.setLayerImage(kParamContentLayer, TestImages::content());
    params.setFromText(kParamFrameScaleType, outer ? "Stretch XY" : "Repeat XY");
    params.setFromText(kParamContentScaleType, outer ? "Aspect Fit" : "Stretch");
    params.setFromText(kParamContentOrder, outer ? "On Top" : "Behind");
    for (int margin : {kParamMarginTop, kParamMarginBottom, kParamMarginLeft, kParamMarginRight})
        params.setSlider(margin, outer ? 8 : 5);
    params.setSlider(kParamInsetLeft, outer ? 0 : 3);
}

World copyOf(const World& world) {
    World copy(world.width(), world.height());
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x)
            copy.setPixel(x, y, world.pixel(x, y));
    return copy;
}

struct NestCase {
    const char* name;
    Effect outer;
    Effect inner;
};

void PrintTo(const NestCase& c, std::ostream* out) { *out << c.name; }

class NestedRenderTest : public StandInHostTest, public ::testing::WithParamInterface<NestCase> {
protected:
    NestedRenderTest() : StandInHostTest(pathOf(GetParam().outer)) {}

    void SetUp() override {
        StandInHostTest::SetUp();
        ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
        // A second instance of the outer's deliverable shares its global setup, as in the host's process.
        const std::shared_ptr<Deliverable> innerDeliverable = loaded(pathOf(GetParam().inner));
        innerSetUp = innerDeliverable != deliverable;
        inner = std::make_unique<Host>(innerDeliverable);
        if (innerSetUp) {
            ASSERT_EQ(sendInner(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        }
        ASSERT_EQ(sendInner(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    }
    void TearDown() override {
        if (inner && innerSetUp)
            sendInner(PF_Cmd_GLOBAL_SETDOWN);
        inner.reset();
        StandInHostTest::TearDown();
    }

    PF_Err sendInner(PF_Cmd command) {
        const PF_Err result = inner->send(command);
        EXPECT_TRUE(inner->violations().empty())
            << "inner command " << command << ":" << Testing::joined(inner->violations());
        return result;
    }

    std::unique_ptr<Host> inner;
    bool innerSetUp = false;
};

TEST_P(NestedRenderTest, EachRenderGivesThePixelsItGivesAlone) {
    const NestCase& c = GetParam();
    setScene(*host, c.outer, true, 64, 48);
    for (const auto& [width, height] : {std::pair{64, 48}, std::pair{40, 56}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " inner canvas");
        setScene(*inner, c.inner, false, width, height);
        host->clearFaults();
        ASSERT_EQ(sendInner(PF_Cmd_RENDER), PF_Err_NONE);
        const World innerAlone = copyOf(inner->output());
        ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        const World outerAlone = copyOf(host->output());

        host->nestRenderInCheckout(nestingLayer(c.outer), *inner);
        ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        int nestedRenders = 0;
        for (const CheckoutCall& call : host->lastCommand().checkouts) {
            if (!call.nestedRender)
                continue;
            ++nestedRenders;
            EXPECT_EQ(call.index, nestingLayer(c.outer));
            EXPECT_EQ(call.nestedResult, PF_Err_NONE);
        }
        EXPECT_EQ(nestedRenders, 1);
        EXPECT_EQ(inner->lastCommand().command, PF_Cmd_RENDER);
        EXPECT_TRUE(inner->violations().empty()) << Testing::joined(inner->violations());
        EXPECT_EQ(inner->lastCommand().glAfter, inner->lastCommand().glBefore) << "the outer effect's context";
        EXPECT_EQ(host->output().countDifferences(outerAlone), 0u);
        EXPECT_EQ(inner->output().countDifferences(innerAlone), 0u);
    }
}

const NestCase kNestings[] = {
    {"GlidePackInGlidePack", Effect::GlidePack, Effect::GlidePack},
    {"MountBoxInMountBox", Effect::MountBox, Effect::MountBox},
    {"MountBoxInGlidePack", Effect::GlidePack, Effect::MountBox},
    {"GlidePackInMountBox", Effect::MountBox, Effect::GlidePack},
};

INSTANTIATE_TEST_SUITE_P(Nestings, NestedRenderTest, ::testing::ValuesIn(kNestings),
                         [](const ::testing::TestParamInfo<NestCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Brightloom::EffectHost
