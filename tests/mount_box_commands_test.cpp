// BL Mount Box driven through the stand-in host, command by command, with the host's manners checks after
// every command.
#include "tests/mount_box_host_test.h"

#include <climits>
#include <cstring>
#include <iterator>

namespace Brightloom::EffectHost {
namespace {

constexpr PF_Err kContextFault = PF_Err_INTERNAL_STRUCT_DAMAGED;  // what a failed context creation returns

bool sameBytes(const PF_OutData& a, const PF_OutData& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class MountBoxTest : public MountBoxHostTest {};

TEST_F(MountBoxTest, AboutWritesTheAboutText) {
    EXPECT_EQ(send(PF_Cmd_ABOUT), PF_Err_NONE);
    EXPECT_STREQ(host->outData().return_msg, "BL Mount Box v1.0\rBL Mount Box");
    const CommandLog& log = host->lastCommand();
    ASSERT_EQ(log.acquisitions.size(), 1u);
    EXPECT_EQ(log.acquisitions[0].name, "PF ANSI Suite");
    EXPECT_EQ(log.acquisitions[0].version, 1);
    ASSERT_EQ(log.releases.size(), 1u);
    EXPECT_EQ(log.releases[0].name, "PF ANSI Suite");
    EXPECT_EQ(log.releases[0].version, 1);
}

TEST_F(MountBoxTest, AboutWithoutTheAnsiSuiteFailsAndLeavesTheMessageAlone) {
    host->refuseSuite("PF ANSI Suite");
    EXPECT_EQ(send(PF_Cmd_ABOUT), PF_Err_BAD_CALLBACK_PARAM);
    const PF_OutData fresh = Host::freshOutData();
    EXPECT_EQ(std::memcmp(host->outData().return_msg, fresh.return_msg, sizeof fresh.return_msg), 0);
    EXPECT_TRUE(host->lastCommand().releases.empty());
}

TEST_F(MountBoxTest, UnhandledCommandsDoNothingAndReturnNoError) {
    std::vector<PF_Cmd> commands{2, 5, 6, 7, 8, 9, 10, -1, -2, -1000, INT_MIN, 1000, INT_MAX};
    for (PF_Cmd command = 12; command <= 40; ++command)
        commands.push_back(command);
    host->setGlBeforeCommand(GlBeforeCommand::HostContext);
    for (PF_Cmd command : commands) {
        EXPECT_EQ(send(command), PF_Err_NONE) << command;
        const CommandLog& log = host->lastCommand();
        EXPECT_TRUE(sameBytes(host->outData(), Host::freshOutData())) << command;
        EXPECT_TRUE(log.acquisitions.empty() && log.addParams.empty() && log.checkouts.empty() &&
                    log.checkins.empty() && log.pixelDataCalls == 0)
            << command;
        EXPECT_EQ(log.glAfter, host->glContext().handles()) << command;
    }
}

TEST_F(MountBoxTest, GlobalSetupDeclaresVersionAndFlagsAsThePropertyListDoes) {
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

TEST_F(MountBoxTest, SetupAndSetdownPutTheHostsContextBack) {
    for (GlBeforeCommand state : kHostStates) {
        host->setGlBeforeCommand(state);
        const int contextsBefore = win32gl_live_gl_contexts();
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        EXPECT_EQ(win32gl_live_gl_contexts(), contextsBefore + 1);  // the root

        // Setdown without any render: only the root goes.
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        EXPECT_EQ(win32gl_live_gl_contexts(), contextsBefore);
    }
}

TEST_F(MountBoxTest, SetupWorksAgainAfterSetdown) {
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE) << round;
        EXPECT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE) << round;
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE) << round;
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE) << round;
    }
}

TEST_F(MountBoxTest, FailedSetupStillDeclaresItselfAndPutsTheContextBack) {
    // Each call whose failure makes the root context fail.
    const char* failingCalls[] = {"RegisterClassExA", "CreateWindowExA", "ChoosePixelFormat", "SetPixelFormat",
                                  "wglMakeCurrent"};
    for (GlBeforeCommand state : kHostStates) {
        for (const char* call : failingCalls) {
            SCOPED_TRACE(call);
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

            // Setdown without a root, then a setup that works.
            EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
            EXPECT_EQ(host->lastCommand().glAfter, before);
            EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
            EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
        }
    }
}

TEST_F(MountBoxTest, RenderLeavesTheHostsContextCurrent) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    for (GlBeforeCommand state : kHostStates) {
        host->setGlBeforeCommand(state);
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);  // the thread's context exists now
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
    }
}

// Failures thrown inside the render as integers (13: the handle suite refused, 4: no memory for the
// read-back) reach the host as 516, with its context current again and the output world untouched; the next
// render, without the fault, works.
TEST_F(MountBoxTest, RenderThatThrowsAnIntegerReturns516AndPutsTheHostsContextBack) {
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
            SCOPED_TRACE(std::string(fault.what) +
                         (state == GlBeforeCommand::HostContext ? ", host context current" : ", none current"));
            host->setGlBeforeCommand(state);
            fault.arm(*host);
            EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_BAD_CALLBACK_PARAM);
            EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
            for (int y = 0; y < host->output().height(); ++y)
                for (int x = 0; x < host->output().width(); ++x)
                    ASSERT_EQ(host->output().pixel(x, y), Host::kUnwrittenPixel) << x << ", " << y;

            host->clearFaults();
            EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
            EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        }
    }
}

// When the thread's own context cannot be made current, the render fails without drawing into whatever
// context is current instead: the output stays unwritten and the host's context is current again.
TEST_F(MountBoxTest, RenderWhoseContextCannotBeMadeCurrentFailsWithoutDrawing) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);  // the thread's context exists from here on
    for (GlBeforeCommand state : kHostStates) {
        SCOPED_TRACE(state == GlBeforeCommand::HostContext ? "host context current" : "none current");
        host->setGlBeforeCommand(state);
        // The host's own switch (to its context, or to none) comes first; the effect's is the next call.
        win32gl_fail_call("wglMakeCurrent", 2);
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        for (int y = 0; y < host->output().height(); ++y)
            for (int x = 0; x < host->output().width(); ++x)
                ASSERT_EQ(host->output().pixel(x, y), Host::kUnwrittenPixel) << x << ", " << y;
        win32gl_reset_controls();
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    }
}

// A canvas wider than any GL target the driver can hold fails the render with PF_Err_OUT_OF_MEMORY instead of
// reporting success with an empty image; the output stays unwritten and the host's context current.
TEST_F(MountBoxTest, RenderOfACanvasTheDriverCannotHoldReportsOutOfMemory) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    host->setInput(World(World::kMaxSide, 1));  // beyond llvmpipe's 16384 and any real driver's limit
    for (GlBeforeCommand state : kHostStates) {
        host->setGlBeforeCommand(state);
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_OUT_OF_MEMORY);
        EXPECT_EQ(host->lastCommand().glAfter, expectedAfter(state));
        for (int x = 0; x < host->output().width(); x += 97)
            ASSERT_EQ(host->output().pixel(x, 0), Host::kUnwrittenPixel) << x;
    }
    host->setInput(World(8, 8));
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);  // a size the driver holds renders again
}

// One row of the parameter table: the record the effect must hand to add_param, built independently.
struct ParamRow {
    PF_ParamType type;
    const char* name;
    const char* choices;  // popups only
    int value;            // popups: default choice; sliders: valid minimum
    short count;          // popups: number of choices
};

PF_ParamDef expectedRecord(int index, const ParamRow& row) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.uu.id = index;
    def.param_type = row.type;
    std::strcpy(def.name, row.name);
    switch (row.type) {
    case PF_Param_POPUP:
        def.u.pd.value = row.value;
        def.u.pd.dephault = static_cast<A_short>(row.value);
        def.u.pd.num_choices = row.count;
        def.flags = PF_ParamFlag_SUPERVISE;
        break;
    case PF_Param_SLIDER:
        def.u.sd.valid_min = row.value;
        def.u.sd.valid_max = 2000;
        def.u.sd.slider_min = 0;
        def.u.sd.slider_max = 500;
        break;
    case PF_Param_LAYER:
        def.u.ld.dephault = PF_LayerDefault_NONE;
        break;
    default:
        break;
    }
    return def;
}

const ParamRow kParamTable[] = {
    {PF_Param_POPUP, "Frame Scale Type", "Stretch XY|Repeat XY", 1, 2},
    {PF_Param_LAYER, "Frame Layer", nullptr, 0, 0},
    {PF_Param_LAYER, "Content Layer", nullptr, 0, 0},
    {PF_Param_GROUP_START, "Margin", nullptr, 0, 0},
    {PF_Param_SLIDER, "Top", nullptr, -2000, 0},
    {PF_Param_SLIDER, "Bottom", nullptr, -2000, 0},
    {PF_Param_SLIDER, "Left", nullptr, -2000, 0},
    {PF_Param_SLIDER, "Right", nullptr, -2000, 0},
    {PF_Param_GROUP_END, "", nullptr, 0, 0},
    {PF_Param_POPUP, "Content Scale Type", "Aspect Fill|Aspect Fit|Stretch", 2, 3},
    {PF_Param_GROUP_START, "Content Inset", nullptr, 0, 0},
    {PF_Param_SLIDER, "Top", nullptr, 0, 0},
    {PF_Param_SLIDER, "Bottom", nullptr, 0, 0},
    {PF_Param_SLIDER, "Left", nullptr, 0, 0},
    {PF_Param_SLIDER, "Right", nullptr, 0, 0},
    {PF_Param_GROUP_END, "", nullptr, 0, 0},
    {PF_Param_POPUP, "Content Order", "On Top|Behind", 1, 2},
};

TEST_F(MountBoxTest, ParamsSetupDeclaresTheSeventeenParametersInOrder) {
    EXPECT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    EXPECT_EQ(host->outData().num_params, 18);
    const CommandLog& log = host->lastCommand();
    ASSERT_EQ(log.addParams.size(), std::size(kParamTable));
    for (std::size_t i = 0; i < std::size(kParamTable); ++i) {
        const int index = static_cast<int>(i) + 1;
        const ParamRow& row = kParamTable[i];
        const AddParamCall& call = log.addParams[i];
        SCOPED_TRACE(std::to_string(index) + " " + row.name);
        EXPECT_EQ(call.index, -1);
        EXPECT_EQ(call.result, PF_Err_NONE);
        PF_ParamDef expected = expectedRecord(index, row);
        if (row.type == PF_Param_POPUP) {
            EXPECT_EQ(host->params().at(index).choices, row.choices);
            expected.u.pd.u.namesptr = call.def.u.pd.u.namesptr;  // compared as text above
        }
        // Every byte: the named fields as in the table, everything else zero.
        EXPECT_EQ(std::memcmp(&call.def, &expected, sizeof expected), 0);
        EXPECT_EQ(call.def.param_type, expected.param_type);
        EXPECT_STREQ(call.def.name, expected.name);
        EXPECT_EQ(call.def.uu.id, index);
        EXPECT_EQ(call.def.flags, expected.flags);
    }
    EXPECT_EQ(host->params().count(), 18);
}

TEST_F(MountBoxTest, AFailingAddParamEndsParamsSetupWithItsError) {
    constexpr PF_Err kRefused = PF_Err_OUT_OF_MEMORY;
    host->failAddParam(3, kRefused);
    EXPECT_EQ(send(PF_Cmd_PARAMS_SETUP), kRefused);
    EXPECT_EQ(host->lastCommand().addParams.size(), 3u);
    EXPECT_EQ(host->outData().num_params, 18);
}

}  // namespace
}  // namespace Brightloom::EffectHost
