// Each deliverable driven through the stand-in host, command by command, with the host's manners checks after
// every command: about, global setup and setdown (also when the GL context cannot be made), parameter setup,
// and the render's context handling and failures. What one effect alone does is in its own commands test.
#include "tests/stand_in_host_fixture.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace Brightloom::EffectHost {
namespace {

constexpr PF_Err kContextFault = PF_Err_INTERNAL_STRUCT_DAMAGED;  // what a failed context creation returns

// A parameter as the host keeps it after parameter setup.
struct Declared {
    int index;
    PF_ParamType type;
    const char* choices;  // popups
};

// What the host sees of one deliverable.
struct Effect {
    const char* name;  // in test names
    const char* path;
    const char* about;
    int paramCount;       // num_params: the effect's own layer and what parameter setup adds
    int renderCheckouts;  // parameters a render checks out (and in again)
    std::vector<Declared> declared;
};

void PrintTo(const Effect& effect, std::ostream* out) { *out << effect.name; }

const Effect kEffects[] = {
    {"MountBox",
     BL_MOUNT_BOX_PATH,
     "BL Mount Box v1.0\rBL Mount Box",
     18,
     13,
     {{1, PF_Param_POPUP, "Stretch XY|Repeat XY"},
      {2, PF_Param_LAYER, ""},
      {10, PF_Param_POPUP, "Aspect Fill|Aspect Fit|Stretch"},
      {17, PF_Param_POPUP, "On Top|Behind"}}},
    {"GlidePack",
     BL_GLIDE_PACK_PATH,
     "BL Glide Pack v1.0\rBL Glide Pack",
     35,
     26,
     {{2, PF_Param_POPUP, "Normal|Repeat|Mirror"}, {5, PF_Param_POINT, ""}}},
};

class EffectCommandsTest : public StandInHostTest, public ::testing::WithParamInterface<Effect> {
protected:
    EffectCommandsTest() : StandInHostTest(GetParam().path) {}

    static const char* describe(GlBeforeCommand state) {
        return state == GlBeforeCommand::HostContext ? "host context current" : "none current";
    }
};

TEST_P(EffectCommandsTest, AboutWritesTheAboutTextAndGivesTheSuiteBack) {
    EXPECT_EQ(send(PF_Cmd_ABOUT), PF_Err_NONE);
    EXPECT_STREQ(host->outData().return_msg, GetParam().about);
    const CommandLog& log = host->lastCommand();
    ASSERT_EQ(log.acquisitions.size(), 1u);
    EXPECT_EQ(log.acquisitions[0].name, "PF ANSI Suite");
    EXPECT_EQ(log.acquisitions[0].version, 1);
    ASSERT_EQ(log.releases.size(), 1u);
    EXPECT_EQ(log.releases[0].name, "PF ANSI Suite");
    EXPECT_EQ(log.releases[0].version, 1);
}

TEST_P(EffectCommandsTest, AboutWithoutTheAnsiSuiteFailsAndLeavesTheMessageAlone) {
    host->refuseSuite("PF ANSI Suite");
    EXPECT_EQ(send(PF_Cmd_ABOUT), PF_Err_BAD_CALLBACK_PARAM);
    const PF_OutData fresh = Host::freshOutData();
    EXPECT_EQ(std::memcmp(host->outData().return_msg, fresh.return_msg, sizeof fresh.return_msg), 0);
    EXPECT_TRUE(host->lastCommand().releases.empty());
}

TEST_P(EffectCommandsTest, UnhandledCommandsDoNothingAndReturnNoError) {
    std::vector<PF_Cmd> commands{2, 5, 6, 7, 8, 9, 10, -1, -2, -1000, INT_MIN, 1000, INT_MAX};
    for (PF_Cmd command = 12; command <= 40; ++command)
        commands.push_back(command);
    // The host's context is made current once, so that any switch or context made by the effect is counted.
    ASSERT_TRUE(host->glContext().makeCurrent());
    win32gl_reset_controls();
    const PF_OutData fresh = Host::freshOutData();
    for (PF_Cmd command : commands) {
        EXPECT_EQ(send(command), PF_Err_NONE) << command;
        for (const char* function : {"wglMakeCurrent", "RegisterClassExA"})
            EXPECT_EQ(win32gl_call_count(function), 0) << command << ": " << function;
        const CommandLog& log = host->lastCommand();
        EXPECT_EQ(std::memcmp(&host->outData(), &fresh, sizeof fresh), 0) << command;
        EXPECT_TRUE(log.acquisitions.empty() && log.addParams.empty() && log.checkouts.empty() &&
                    log.checkins.empty() && log.pixelDataCalls == 0)
            << command;
        EXPECT_EQ(log.glAfter, host->glContext().handles()) << command;
    }
}

TEST_P(EffectCommandsTest, GlobalSetupDeclaresVersionAndFlagsAsThePropertyListDoes) {
    EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    const PF_OutData& out = host->outData();
    EXPECT_EQ(out.my_version, 0x80001u);
    EXPECT_EQ(out.my_version, PF_VERSION(1, 0, 0, PF_Stage_DEVELOP, 1));
    EXPECT_EQ(out.out_flags, 0u);
    EXPECT_EQ(out.out_flags2, 0u);
    const PiplList& pipl = deliverable->pipl();
    EXPECT_EQ(out.my_version, pipl.find("eVER")->value.number);
    EXPECT_EQ(out.out_flags, pipl.find("eGLO")->value.number);
    EXPECT_EQ(out.out_flags2, pipl.find("eGL2")->value.number);
}

TEST_P(EffectCommandsTest, SetupAndSetdownPutTheHostsContextBack) {
    for (GlBeforeCommand state : kHostStates) {
        SCOPED_TRACE(describe(state));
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

TEST_P(EffectCommandsTest, SetupWorksAgainAfterSetdown) {
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE) << round;
        EXPECT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE) << round;
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE) << round;
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE) << round;
        EXPECT_EQ(send(PF_Cmd_RENDER), kContextFault) << round << ": no root to render with after setdown";
    }
}

// When the root context cannot be made, setup fails with its error but still declares the version and flags;
// the host's context (or none) is current again, a render has no root to work with, and setdown and a later
// setup work.
TEST_P(EffectCommandsTest, FailedSetupStillDeclaresItselfPutsTheContextBackAndALaterSetupWorks) {
    // Each call whose failure makes the root context fail.
    const char* failingCalls[] = {"RegisterClassExA", "CreateWindowExA", "ChoosePixelFormat", "SetPixelFormat",
                                  "wglMakeCurrent"};
    for (GlBeforeCommand state : kHostStates) {
        for (const char* call : failingCalls) {
            SCOPED_TRACE(std::string(call) + ", " + describe(state));
            // The host's context is made current here, before the failure is armed.
            host->setGlBeforeCommand(GlBeforeCommand::Untouched);
            if (state == GlBeforeCommand::HostContext)
                ASSERT_TRUE(host->glContext().makeCurrent());
            else
                releaseCurrentGlContext();
            const CurrentGlContext before = currentGlContext();
            win32gl_fail_call(call, 1);

            EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), kContextFault);
            EXPECT_EQ(host->lastCommand().glAfter, before);
            EXPECT_EQ(host->outData().my_version, 0x80001u);
            EXPECT_EQ(host->outData().out_flags, 0u);
            EXPECT_EQ(host->outData().out_flags2, 0u);
            win32gl_reset_controls();
            EXPECT_EQ(send(PF_Cmd_RENDER), kContextFault) << "no root to render with";

            // Setdown without a root, then a setup that works.
            EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
            EXPECT_EQ(host->lastCommand().glAfter, before);
            EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
            EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
        }
    }
}

// Every definition reaches the host's own parameter list, appended (index -1) and accepted, popups with
// their choices as the host reads them; the definitions field by field are each effect's parameter setup
// unit test.
TEST_P(EffectCommandsTest, ParamsSetupDeclaresEveryParameterToTheHost) {
    const int count = GetParam().paramCount;
    EXPECT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    EXPECT_EQ(host->outData().num_params, count);
    ASSERT_EQ(host->lastCommand().addParams.size(), std::size_t(count - 1));
    for (const AddParamCall& call : host->lastCommand().addParams) {
        EXPECT_EQ(call.index, -1);
        EXPECT_EQ(call.result, PF_Err_NONE);
    }
    EXPECT_EQ(host->params().count(), count);
    for (const Declared& expected : GetParam().declared) {
        SCOPED_TRACE(expected.index);
        EXPECT_EQ(host->params().at(expected.index).declared.param_type, expected.type);
        EXPECT_EQ(host->params().at(expected.index).choices, expected.choices);
    }
}

// The first, two middle and the last of the effect's adds; the loop's own cases are the GL core's unit test.
TEST_P(EffectCommandsTest, AFailingAddParamEndsParamsSetupWithItsError) {
    for (int failing : {1, 3, 5, GetParam().paramCount - 1}) {
        SCOPED_TRACE(failing);
        host = std::make_unique<Host>(deliverable);
        host->failAddParam(failing, PF_Err_OUT_OF_MEMORY);
        EXPECT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_OUT_OF_MEMORY);
        EXPECT_EQ(host->lastCommand().addParams.size(), std::size_t(failing));
        EXPECT_EQ(host->outData().num_params, GetParam().paramCount);
    }
}

// Each parameter is checked out at the frame's time and checked in again; the host's context (or none) is
// current after the first render, which makes the thread's context, and after the next, which finds it.
TEST_P(EffectCommandsTest, RenderChecksEachValueOutAtTheFramesTimeAndLeavesTheHostsContext) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    host->setTime(90, 3, 60);
    for (GlBeforeCommand state : kHostStates) {
        SCOPED_TRACE(describe(state));
        host->setGlBeforeCommand(state);
        for (int render = 0; render < 2; ++render) {
            EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
            EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        }
        const CommandLog& log = host->lastCommand();
        EXPECT_EQ(log.checkouts.size(), std::size_t(GetParam().renderCheckouts));
        EXPECT_EQ(log.checkins.size(), std::size_t(GetParam().renderCheckouts));
        for (const CheckoutCall& call : log.checkouts) {
            EXPECT_EQ(call.time, 90);
            EXPECT_EQ(call.timeStep, 3);
            EXPECT_EQ(call.timeScale, 60u);
        }
    }
}

// Failures thrown inside the render as integers (13: the handle suite refused, 4: no memory for the
// read-back) reach the host as 516, with its context current again and the output world untouched; the next
// render, without the fault, works.
TEST_P(EffectCommandsTest, RenderThatThrowsAnIntegerReturns516AndPutsTheHostsContextBack) {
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
            SCOPED_TRACE(std::string(fault.what) + ", " + describe(state));
            host->setGlBeforeCommand(state);
            fault.arm(*host);
            EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_BAD_CALLBACK_PARAM);
            EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
            expectOutputUnwritten();

            host->clearFaults();
            EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
            EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        }
    }
}

// When the thread's own context cannot be made current, the render fails without drawing into whatever
// context is current instead: the output stays unwritten and the host's context is current again.
TEST_P(EffectCommandsTest, RenderWhoseContextCannotBeMadeCurrentFailsWithoutDrawing) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);  // the thread's context exists from here on
    for (GlBeforeCommand state : kHostStates) {
        SCOPED_TRACE(describe(state));
        host->setGlBeforeCommand(state);
        // The host's own switch (to its context, or to none) comes first; the effect's is the next call.
        win32gl_fail_call("wglMakeCurrent", 2);
        EXPECT_EQ(send(PF_Cmd_RENDER), kContextFault);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        expectOutputUnwritten();
        win32gl_reset_controls();
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    }
}

// A canvas wider than any GL target the driver can hold fails the render with PF_Err_OUT_OF_MEMORY instead of
// reporting success with an empty image; the output stays unwritten and the host's context current.
TEST_P(EffectCommandsTest, RenderOfACanvasTheDriverCannotHoldReportsOutOfMemory) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    host->setInput(World(World::kMaxSide, 1));  // beyond llvmpipe's 16384 and any real driver's limit
    for (GlBeforeCommand state : kHostStates) {
        SCOPED_TRACE(describe(state));
        host->setGlBeforeCommand(state);
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_OUT_OF_MEMORY);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        for (int x = 0; x < host->output().width(); x += 97)
            ASSERT_EQ(host->output().pixel(x, 0), Host::kUnwrittenPixel) << x;
    }
    host->setInput(World(8, 8));
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);  // a size the driver holds renders again
}

INSTANTIATE_TEST_SUITE_P(Deliverables, EffectCommandsTest, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<Effect>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Brightloom::EffectHost
