// BL Glide Pack's own ways with the host's commands, with the host's manners checks after every command; what
// both effects do is in the effect commands test.
#include "tests/effect_host_test.h"

namespace Brightloom::EffectHost {
namespace {

class GlidePackTest : public EffectHostTest {
protected:
    GlidePackTest() : EffectHostTest(BL_GLIDE_PACK_PATH) {}
};

// Values that cannot be checked out and a check-in that fails do not fail the render; each value that was
// checked out is checked in.
TEST_F(GlidePackTest, FailingCheckOutsAndCheckInsDoNotFailTheRender) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    for (int index : {1, 3, 8, 16, 28}) host->failCheckout(index, PF_Err_INTERNAL_STRUCT_DAMAGED);
    host->failCheckin(5, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(host->lastCommand().checkouts.size(), 26u);
    EXPECT_EQ(host->lastCommand().checkins.size(), 21u);
}

}  // namespace
}  // namespace Brightloom::EffectHost
