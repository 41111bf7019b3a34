// The commands every effect answers alike, without GL: the about text for any version, the hand-over of each
// host command, records the host left out, the frame of parameter setup, and the life of an effect's one
// renderer across setdown, a later setup and unload.
#include "gl_core/effect_commands.h"

#include <host_api/suites.h>
#include <win32_gl/test_control.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace core = Brightloom::BL_GL_CORE_NAMESPACE;

// What the fakes below were asked to do, in order.
std::vector<std::string> calls;

// A renderer that only records its life.
struct FakeRenderer {
    FakeRenderer() { calls.push_back("made"); }
    ~FakeRenderer() { calls.push_back("deleted"); }
    FakeRenderer(const FakeRenderer&) = delete;
    FakeRenderer& operator=(const FakeRenderer&) = delete;
    void forgetGLObjects() { calls.push_back("forgot GL names"); }
};
FakeRenderer* fakeRenderer = nullptr;
using Renderer = core::SingleRenderer<FakeRenderer, fakeRenderer>;

class SingleRendererTest : public testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    void TearDown() override {
        delete fakeRenderer;
        fakeRenderer = nullptr;
    }
};

TEST_F(SingleRendererTest, MakesTheRendererOnlyWhenItIsMissing) {
    Renderer::objects.makeMissing();
    FakeRenderer* const first = fakeRenderer;
    ASSERT_NE(first, nullptr);
    Renderer::objects.makeMissing();
    EXPECT_EQ(fakeRenderer, first);
    EXPECT_EQ(calls, (std::vector<std::string>{"made"}));
}

TEST_F(SingleRendererTest, ReleaseDeletesItAndForgetsItsGLNamesFirstWhenNoRootIsCurrent) {
    struct Case {
        bool rootCurrent;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {true, {"made", "deleted"}},
        {false, {"made", "forgot GL names", "deleted"}},
    };
    for (const Case& release : cases) {
        SCOPED_TRACE(release.rootCurrent ? "root current" : "no root");
        calls.clear();
        Renderer::objects.makeMissing();
        Renderer::objects.release(release.rootCurrent);
        EXPECT_EQ(fakeRenderer, nullptr);
        EXPECT_EQ(calls, release.calls);
    }
}

TEST_F(SingleRendererTest, ASetupAfterASetdownMakesANewRenderer) {
    Renderer::objects.makeMissing();
    Renderer::objects.release(true);
    Renderer::objects.release(true);  // a second setdown finds nothing to delete
    Renderer::objects.makeMissing();
    EXPECT_NE(fakeRenderer, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"made", "deleted", "made"}));
}

// Unloaded without setdown, the renderer goes as at a setdown without the root; after a setdown, nothing is left.
TEST_F(SingleRendererTest, FreedAtUnloadDeletesItWithoutAGLCallUnlessASetdownDidAlready) {
    {
        const Renderer::FreedAtUnload atUnload;
        Renderer::objects.makeMissing();
    }
    EXPECT_EQ(fakeRenderer, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"made", "forgot GL names", "deleted"}));

    calls.clear();
    {
        const Renderer::FreedAtUnload atUnload;
        Renderer::objects.makeMissing();
        Renderer::objects.release(true);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"made", "deleted"}));
}

// The effect's own two commands, recording what they were given.
PF_InData* seenInData = nullptr;
PF_OutData* seenOutData = nullptr;
PF_ParamDef** seenParams = nullptr;
PF_LayerDef* seenOutput = nullptr;
PF_Err ownResult = PF_Err_NONE;
bool renderThrows = false;

PF_Err fakeParamsSetup(PF_InData* in_data, PF_OutData* out_data) {
    calls.push_back("params setup");
    seenInData = in_data;
    seenOutData = out_data;
    return ownResult;
}

PF_Err fakeRender(PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output) {
    calls.push_back("render");
    seenInData = in_data;
    seenParams = params;
    seenOutput = output;
    if (renderThrows)
        throw 4;  // as a failed host memory handle throws
    return ownResult;
}

// Version 2.3 (the effects are 1.0, whose sub-version would not show a wrong unpacking).
constexpr core::EffectCommands kTestEffect{
    {"Test Effect", PF_VERSION(2, 3, 0, PF_Stage_DEVELOP, 1), 0, 0}, Renderer::objects, &fakeParamsSetup, &fakeRender};

// A host that hands out the "PF ANSI Suite" with a real sprintf.
struct AnsiHost {
    static A_long formatted(A_char* buffer, const A_char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        const int written = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, arguments);
        va_end(arguments);
        return written;
    }
    static SPErr acquire(const char* name, int32_t version, const void** suite) {
        if (std::strcmp(name, kPFANSISuite) != 0 || version != kPFANSISuiteVersion1)
            return 1;
        static const PF_ANSICallbacksSuite1 ansi{&formatted, nullptr};
        *suite = &ansi;
        return 0;
    }
    static SPErr release(const char*, int32_t) { return 0; }

    AnsiHost() { in.pica_basicP = &basic; }
    SPBasicSuite basic{&acquire, &release};
    PF_InData in{};
    PF_OutData out{};
};

class RunHostCommandTest : public testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        seenInData = nullptr;
        seenOutData = nullptr;
        seenParams = nullptr;
        seenOutput = nullptr;
        ownResult = PF_Err_NONE;
        renderThrows = false;
        win32gl_reset_controls();
    }
    PF_Err run(PF_Cmd cmd) { return core::runHostCommand(kTestEffect, cmd, &in, &out, params, &output); }

    PF_InData in{};
    PF_OutData out{};
    PF_ParamDef* params[1] = {nullptr};
    PF_LayerDef output{};
};

TEST_F(RunHostCommandTest, ParamsSetupGetsTheInputAndOutputData) {
    EXPECT_EQ(run(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    EXPECT_EQ(calls, (std::vector<std::string>{"params setup"}));
    EXPECT_EQ(seenInData, &in);
    EXPECT_EQ(seenOutData, &out);
}

TEST_F(RunHostCommandTest, RenderGetsTheInputDataParametersAndOutputWorld) {
    EXPECT_EQ(run(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(calls, (std::vector<std::string>{"render"}));
    EXPECT_EQ(seenInData, &in);
    EXPECT_EQ(seenParams, params);
    EXPECT_EQ(seenOutput, &output);
}

TEST_F(RunHostCommandTest, AnErrorReturnedReachesTheHostAndAnIntegerThrownBecomesBadCallbackParam) {
    ownResult = PF_Err_INVALID_INDEX;
    EXPECT_EQ(run(PF_Cmd_PARAMS_SETUP), PF_Err_INVALID_INDEX);
    renderThrows = true;
    EXPECT_EQ(run(PF_Cmd_RENDER), PF_Err_BAD_CALLBACK_PARAM);
}

TEST_F(RunHostCommandTest, EveryOtherCommandDoesNothing) {
    std::vector<PF_Cmd> others{PF_Cmd_UNUSED_0, -1, INT_MIN, INT_MAX};
    for (PF_Cmd cmd = PF_Cmd_SEQUENCE_SETUP; cmd <= PF_Cmd_FRAME_SETUP; ++cmd)
        others.push_back(cmd);
    for (PF_Cmd cmd = PF_Cmd_FRAME_SETDOWN; cmd <= 40; ++cmd)
        others.push_back(cmd);
    const PF_OutData untouched = out;
    for (PF_Cmd cmd : others) {
        EXPECT_EQ(run(cmd), PF_Err_NONE) << cmd;
        EXPECT_TRUE(calls.empty()) << cmd;
        EXPECT_EQ(std::memcmp(&out, &untouched, sizeof out), 0) << cmd;
    }
    // Not even a look at the current context.
    for (const char* function : {"wglGetCurrentContext", "wglMakeCurrent", "RegisterClassExA"})
        EXPECT_EQ(win32gl_call_count(function), 0) << function;
}

TEST_F(RunHostCommandTest, AboutShowsTheEffectsNameAndVersion) {
    AnsiHost host;
    EXPECT_EQ(core::runHostCommand(kTestEffect, PF_Cmd_ABOUT, &host.in, &host.out, nullptr, nullptr), PF_Err_NONE);
    EXPECT_STREQ(host.out.return_msg, "Test Effect v2.3\rTest Effect");
    EXPECT_TRUE(calls.empty());
}

// Records the host left out are refused before anything is asked of it.
TEST_F(RunHostCommandTest, MissingRecordsAreRefused) {
    AnsiHost host;
    EXPECT_EQ(core::runHostCommand(kTestEffect, PF_Cmd_ABOUT, &host.in, nullptr, nullptr, nullptr),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(core::runHostCommand(kTestEffect, PF_Cmd_GLOBAL_SETUP, nullptr, nullptr, nullptr, nullptr),
              PF_Err_BAD_CALLBACK_PARAM);
    host.in.pica_basicP = nullptr;
    EXPECT_EQ(core::runHostCommand(kTestEffect, PF_Cmd_ABOUT, &host.in, &host.out, nullptr, nullptr),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(calls.empty());
}

// A table of three declarations of the test's own; the effects' tables are each effect's parameter setup test.
struct TestDeclaration {
    int index;
    PF_ParamType type;
    const char* name;
};
constexpr TestDeclaration kDeclarations[] = {
    {1, PF_Param_LAYER, "Layer"}, {2, PF_Param_GROUP_START, "Group"}, {3, PF_Param_GROUP_END, nullptr}};
void fillNothing(const TestDeclaration&, PF_ParamDef&) {}

// A host whose add_param records each definition and fails at the nth call with a chosen error.
class ParamsSetupCommandTest : public testing::Test {
protected:
    void SetUp() override {
        added.clear();
        failingCall = 0;
        utils.ansi.strcpy = [](A_char* destination, const A_char* source) { return std::strcpy(destination, source); };
        in.utils = &utils;
        in.inter.add_param = &addParam;
        out.num_params = -1;
    }
    PF_Err setup(PF_InData* in_data) { return core::paramsSetupCommand(in_data, &out, kDeclarations, &fillNothing); }

    static PF_Err addParam(PF_ProgPtr, PF_ParamIndex, PF_ParamDefPtr def) {
        added.push_back(*def);
        return static_cast<int>(added.size()) == failingCall ? failingError : PF_Err_NONE;
    }
    static inline std::vector<PF_ParamDef> added;
    static inline int failingCall = 0;
    static inline PF_Err failingError = PF_Err_NONE;

    PF_UtilCallbacks utils{};
    PF_InData in{};
    PF_OutData out{};
};

TEST_F(ParamsSetupCommandTest, StopsAtTheFirstFailingAddAndReturnsItsError) {
    struct Case {
        int failingCall;
        PF_Err error;
    };
    // The first, a middle and the last add; the last error is one the host made up.
    for (const Case& c : {Case{1, PF_Err_OUT_OF_MEMORY}, Case{2, PF_Err_INTERNAL_STRUCT_DAMAGED}, Case{3, 7}}) {
        SCOPED_TRACE(c.failingCall);
        added.clear();
        failingCall = c.failingCall;
        failingError = c.error;
        out.num_params = -1;

        EXPECT_EQ(setup(&in), c.error);
        EXPECT_EQ(added.size(), std::size_t(c.failingCall));
        EXPECT_EQ(out.num_params, 4) << "the effect's own layer and three declarations";
    }
}

// num_params is written first; without the callbacks nothing is added.
TEST_F(ParamsSetupCommandTest, HostWithoutItsCallbacksGetsAnError) {
    struct Case {
        const char* missing;
        void (*remove)(PF_InData&, PF_UtilCallbacks&);
    };
    const Case cases[] = {
        {"add_param", [](PF_InData& in, PF_UtilCallbacks&) { in.inter.add_param = nullptr; }},
        {"utility callbacks", [](PF_InData& in, PF_UtilCallbacks&) { in.utils = nullptr; }},
        {"strcpy", [](PF_InData&, PF_UtilCallbacks& utils) { utils.ansi.strcpy = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        SetUp();
        c.remove(in, utils);
        EXPECT_EQ(setup(&in), PF_Err_INVALID_CALLBACK);
        EXPECT_EQ(out.num_params, 4);
        EXPECT_TRUE(added.empty());
    }
}

TEST_F(ParamsSetupCommandTest, MissingRecordsAreRefused) {
    EXPECT_EQ(setup(nullptr), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(out.num_params, -1);
    EXPECT_EQ(core::paramsSetupCommand(&in, nullptr, kDeclarations, &fillNothing), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(added.empty());
}

}  // namespace
