// BL Glide Pack's own ways with the host's commands, with the host's manners checks after every command; what
// both effects do is in the effect commands test.
#include "effect_host/driver_limits.h"
#include "tests/stand_in_host_fixture.h"

#include <utility>

namespace Brightloom::EffectHost {
namespace {

class GlidePackTest : public StandInHostTest {
protected:
    GlidePackTest() : StandInHostTest(BL_GLIDE_PACK_PATH) {}
};

// Values that cannot be checked out and a check-in that fails do not fail the render; each value that was
// checked out is checked in.
TEST_F(GlidePackTest, FailingCheckOutsAndCheckInsDoNotFailTheRender) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    for (int index : {1, 3, 8, 16, 28})
        host->failCheckout(index, PF_Err_INTERNAL_STRUCT_DAMAGED);
    host->failCheckin(5, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(host->lastCommand().checkouts.size(), 26u);
    EXPECT_EQ(host->lastCommand().checkins.size(), 21u);
}

// A target layer one pixel wider than the graphics driver's textures: the render fails with
// PF_Err_OUT_OF_MEMORY (not 516), the output unwritten, every record checked in again (the manners check)
// and the host's context current again; the next render, with a target that fits, draws the transition's
// start: the effect's own layer.
TEST_F(GlidePackTest, RenderOfATargetLayerTheDriverCannotHoldReportsOutOfMemory) {
    constexpr int kTargetLayer = 1;
    constexpr PF_Pixel kOwn{255, 200, 100, 50};
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    World own(8, 8);
    own.fill(kOwn);
    host->setInput(std::move(own));
    for (GlBeforeCommand state : kHostStates) {
        host->setGlBeforeCommand(state);
        host->setLayerImage(kTargetLayer, World(kDriverLargestSide + 1, 1));
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_OUT_OF_MEMORY);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        expectOutputUnwritten();

        host->setLayerImage(kTargetLayer, World(8, 8));
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(host->output().pixel(x, y), kOwn) << x << ", " << y;
    }
}

}  // namespace
}  // namespace Brightloom::EffectHost
