// An effect layer without pixels (0 x N or N x 0): there is nothing to draw and nothing to write, so both
// effects render it with no error, no GL work (not even a context for a thread that has never rendered) and
// nothing printed, and ask the host for nothing.
#include "tests/stand_in_host_fixture.h"

#include <string>
#include <thread>

namespace Brightloom::EffectHost {
namespace {

struct EmptyCase {
    const char* name;
    const char* path;
};

void PrintTo(const EmptyCase& c, std::ostream* out) { *out << c.name; }

class EmptyCanvasTest : public StandInHostTest, public ::testing::WithParamInterface<EmptyCase> {
protected:
    EmptyCanvasTest() : StandInHostTest(GetParam().path) {}
};

TEST_P(EmptyCanvasTest, RendersNothingAndFailsNothing) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    for (const auto& [width, height] : {std::pair{0, 6}, std::pair{6, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        host->setInput(World(width, height));
        const int contexts = win32gl_live_gl_contexts();
        ::testing::internal::CaptureStdout();
        // A thread that has never rendered: any GL work would make it a context first.
        std::thread([&] { EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE); }).join();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(win32gl_live_gl_contexts(), contexts);
        EXPECT_TRUE(host->lastCommand().checkouts.empty());
        EXPECT_EQ(host->lastCommand().glAfter, host->lastCommand().glBefore);
    }
}

const EmptyCase kEffects[] = {
    {"GlidePack", BL_GLIDE_PACK_PATH},
    {"MountBox", BL_MOUNT_BOX_PATH},
};

INSTANTIATE_TEST_SUITE_P(Effects, EmptyCanvasTest, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Brightloom::EffectHost
