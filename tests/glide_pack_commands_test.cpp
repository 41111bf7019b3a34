// BL Glide Pack driven through the stand-in host, command by command, with the host's manners checks after
// every command: about, global setup and setdown, parameter setup and the render's context handling.
#include "effect_host/driver_limits.h"
#include "tests/effect_host_test.h"

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Brightloom::EffectHost {
namespace {

class GlidePackTest : public EffectHostTest {
protected:
    GlidePackTest() : EffectHostTest(BL_GLIDE_PACK_PATH) {}

    void expectOutputUnwritten() {
        for (int y = 0; y < host->output().height(); ++y)
            for (int x = 0; x < host->output().width(); ++x)
                ASSERT_EQ(host->output().pixel(x, y), Host::kUnwrittenPixel) << x << ", " << y;
    }
};

TEST_F(GlidePackTest, AboutWritesTheAboutTextAndGivesTheSuiteBack) {
    EXPECT_EQ(send(PF_Cmd_ABOUT), PF_Err_NONE);
    EXPECT_STREQ(host->outData().return_msg, "BL Glide Pack v1.0\rBL Glide Pack");
    const CommandLog& log = host->lastCommand();
    ASSERT_EQ(log.acquisitions.size(), 1u);
    EXPECT_EQ(log.acquisitions[0].name, "PF ANSI Suite");
    EXPECT_EQ(log.acquisitions[0].version, 1);
    ASSERT_EQ(log.releases.size(), 1u);
    EXPECT_EQ(log.releases[0].name, "PF ANSI Suite");
}

TEST_F(GlidePackTest, AboutWithoutTheAnsiSuiteFailsAndLeavesTheMessageAlone) {
    host->refuseSuite("PF ANSI Suite");
    EXPECT_EQ(send(PF_Cmd_ABOUT), PF_Err_BAD_CALLBACK_PARAM);
    const PF_OutData fresh = Host::freshOutData();
    EXPECT_EQ(std::memcmp(host->outData().return_msg, fresh.return_msg, sizeof fresh.return_msg), 0);
    EXPECT_TRUE(host->lastCommand().releases.empty());
}

TEST_F(GlidePackTest, UnhandledCommandsDoNothingAndReturnNoError) {
    std::vector<PF_Cmd> commands{2, 5, 6, 7, 8, 9, 10, -1, -1000, INT_MIN, 1000, INT_MAX};
    for (PF_Cmd command = 12; command <= 30; ++command) commands.push_back(command);
    host->setGlBeforeCommand(GlBeforeCommand::HostContext);
    const PF_OutData fresh = Host::freshOutData();
    for (PF_Cmd command : commands) {
        EXPECT_EQ(send(command), PF_Err_NONE) << command;
        const CommandLog& log = host->lastCommand();
        EXPECT_EQ(std::memcmp(&host->outData(), &fresh, sizeof fresh), 0) << command;
        EXPECT_TRUE(log.acquisitions.empty() && log.addParams.empty() && log.checkouts.empty() &&
                    log.pixelDataCalls == 0)
            << command;
        EXPECT_EQ(log.glAfter, host->glContext().handles()) << command;
    }
}

TEST_F(GlidePackTest, GlobalSetupDeclaresVersionAndFlagsAsThePropertyListDoes) {
    EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    const PF_OutData& out = host->outData();
    EXPECT_EQ(out.my_version, 0x80001u);
    EXPECT_EQ(out.out_flags, 0u);
    EXPECT_EQ(out.out_flags2, 0u);
    const PiplList& pipl = deliverable->pipl();
    EXPECT_EQ(out.my_version, pipl.find("eVER")->value.number);
    EXPECT_EQ(out.out_flags, pipl.find("eGLO")->value.number);
    EXPECT_EQ(out.out_flags2, pipl.find("eGL2")->value.number);
}

TEST_F(GlidePackTest, SetupAndSetdownPutTheHostsContextBack) {
    for (GlBeforeCommand state : kHostStates) {
        host->setGlBeforeCommand(state);
        const int contextsBefore = win32gl_live_gl_contexts();
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        EXPECT_EQ(win32gl_live_gl_contexts(), contextsBefore + 1);  // the root
        // Setdown straight after setup, without a render: only the root goes.
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        EXPECT_EQ(win32gl_live_gl_contexts(), contextsBefore);
    }
}

TEST_F(GlidePackTest, FailedSetupStillDeclaresItselfPutsTheContextBackAndALaterSetupWorks) {
    for (const char* call : {"RegisterClassExA", "CreateWindowExA", "SetPixelFormat", "wglMakeCurrent"}) {
        SCOPED_TRACE(call);
        // The host's context is made current here, before the failure is armed.
        host->setGlBeforeCommand(GlBeforeCommand::Untouched);
        ASSERT_TRUE(host->glContext().makeCurrent());
        win32gl_fail_call(call, 1);
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_EQ(host->lastCommand().glAfter, host->glContext().handles());
        EXPECT_EQ(host->outData().my_version, 0x80001u);
        EXPECT_EQ(host->outData().out_flags, 0u);
        EXPECT_EQ(host->outData().out_flags2, 0u);
        win32gl_reset_controls();
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_INTERNAL_STRUCT_DAMAGED) << "no root to render with";
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
    }
}

TEST_F(GlidePackTest, ParamsSetupDeclaresThirtyFourParameters) {
    EXPECT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    EXPECT_EQ(host->outData().num_params, 35);
    EXPECT_EQ(host->lastCommand().addParams.size(), 34u);
    EXPECT_EQ(host->params().count(), 35);
    for (const AddParamCall& call : host->lastCommand().addParams) EXPECT_EQ(call.index, -1);
    EXPECT_EQ(host->params().at(5).declared.param_type, PF_Param_POINT);
    EXPECT_EQ(host->params().at(2).choices, "Normal|Repeat|Mirror");
}

TEST_F(GlidePackTest, AFailingAddParamEndsParamsSetupWithItsError) {
    host->failAddParam(5, PF_Err_OUT_OF_MEMORY);  // "Center"
    EXPECT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host->lastCommand().addParams.size(), 5u);
    EXPECT_EQ(host->outData().num_params, 35);
}

TEST_F(GlidePackTest, RenderChecksEachValueOutAtTheFramesTimeAndLeavesTheHostsContext) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    host->setTime(90, 3, 60);
    for (GlBeforeCommand state : kHostStates) {
        host->setGlBeforeCommand(state);
        for (int render = 0; render < 2; ++render) {  // the second finds the thread's context made
            EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
            EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        }
        const CommandLog& log = host->lastCommand();
        EXPECT_EQ(log.checkouts.size(), 26u);
        EXPECT_EQ(log.checkins.size(), 26u);
        for (const CheckoutCall& call : log.checkouts) {
            EXPECT_EQ(call.time, 90);
            EXPECT_EQ(call.timeStep, 3);
            EXPECT_EQ(call.timeScale, 60u);
        }
    }
}

TEST_F(GlidePackTest, FailingCheckOutsAndCheckInsDoNotFailTheRender) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    for (int index : {1, 3, 8, 16, 28}) host->failCheckout(index, PF_Err_INTERNAL_STRUCT_DAMAGED);
    host->failCheckin(5, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(host->lastCommand().checkouts.size(), 26u);
    EXPECT_EQ(host->lastCommand().checkins.size(), 21u);
}

// Failures thrown inside the render as integers (13: the handle suite refused, 4: no memory for the
// read-back) reach the host as 516, with its context current again and the output world untouched.
TEST_F(GlidePackTest, RenderThatThrowsAnIntegerReturns516AndPutsTheHostsContextBack) {
    struct Fault {
        const char* what;
        void (*arm)(Host&);
    };
    const Fault faults[] = {
        {"handle suite refused (13)", [](Host& h) { h.refuseSuite("PF Handle Suite"); }},
        {"no handle memory (4)", [](Host& h) { h.failNewHandle(true); }},
    };
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    for (GlBeforeCommand state : kHostStates) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(fault.what);
            host->setGlBeforeCommand(state);
            fault.arm(*host);
            EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_BAD_CALLBACK_PARAM);
            EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
            expectOutputUnwritten();
            host->clearFaults();
            EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        }
    }
}

TEST_F(GlidePackTest, RenderWhoseContextCannotBeMadeCurrentFailsWithoutDrawing) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    for (GlBeforeCommand state : kHostStates) {
        host->setGlBeforeCommand(state);
        win32gl_fail_call("wglMakeCurrent", 2);  // the host's own switch comes first
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        expectOutputUnwritten();
        win32gl_reset_controls();
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    }
}

TEST_F(GlidePackTest, RenderOfACanvasTheDriverCannotHoldReportsOutOfMemory) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    host->setInput(World(World::kMaxSide, 1));
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_OUT_OF_MEMORY);
    for (int x = 0; x < host->output().width(); x += 97) ASSERT_EQ(host->output().pixel(x, 0), Host::kUnwrittenPixel);
    host->setInput(World(8, 8));
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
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

TEST_F(GlidePackTest, SetupWorksAgainAfterSetdown) {
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE) << round;
        EXPECT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE) << round;
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE) << round;
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE) << round;
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_INTERNAL_STRUCT_DAMAGED) << round;
    }
}

}  // namespace
}  // namespace Brightloom::EffectHost
