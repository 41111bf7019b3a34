// The entry point's commands, called directly through the in-process host: global setup and setdown, and
// the render command's context handling, on real GL through the Win32/WGL stand-in. Dispatch, about and
// missing records are the shared commands' unit test and the e2e suite over both effects.
#include "gl_core/ae_opengl_context.h"
#include "gl_core/tests/gl_error_recorder.h"
#include "gl_core/tests/gl_test_support.h"
#include "mount_box/composite_renderer.h"
#include "tests/in_process_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Answers from the renderer pointer in the render command's namespace, so the shared fixture can
// tell whether global setup left a renderer behind.
bool effect_test::effectRendererExists() { return Brightloom::MountBox::compositeRenderer != nullptr; }

namespace {

using Brightloom::MountBox::AEOpenGLContext;
using effect_test::TestWorld;
using gl_core_test::CoutCapture;
using gl_core_test::LiveObjects;
using gl_core_test::occurrences;
using gl_core_test::Worker;

// The WGL context and device context current on one thread. The tests take it before and after a
// command to check that the host's pair is put back, and both halves must match.
struct CurrentPair {
    HGLRC rc;
    HDC dc;
    bool operator==(const CurrentPair& other) const { return rc == other.rc && dc == other.dc; }
};
// Reads only the calling thread's pair, so a comparison means something only when both values were
// taken on the same thread.
CurrentPair current() { return {wglGetCurrentContext(), wglGetCurrentDC()}; }

// Renders on a small canvas: the effect's own layer of the output's size, 4 x 4.
class EntryPointTest : public effect_test::InProcessTest {
protected:
    // Feeds the 4 x 4 canvas as the effect's own layer, whose size becomes the render's canvas.
    void SetUp() override {
        InProcessTest::SetUp();
        // Clearing these records leaves only what the test's own commands acquire, release or add.
        host.setInput(canvas);
        // What the host's parameter setup did is not the test's.
        host.acquired.clear();
        host.released.clear();
        host.added.clear();
    }

    TestWorld canvas{4, 4, 4 * 4};
};

// A GL context of the "host", made and then left current on no thread.
std::unique_ptr<AEOpenGLContext> makeHostContext() {
    // Building the context leaves it current. Making nothing current right after means each test
    // chooses where, and whether, the host context is current.
    auto context = std::make_unique<AEOpenGLContext>(nullptr);
    wglMakeCurrent(nullptr, nullptr);
    return context;
}

// Global setup and setdown with nothing current, or with a context of the host current.
class GlobalCommandsTest : public EntryPointTest, public ::testing::WithParamInterface<bool> {
protected:
    // With the parameter true, the host context is current before each test. Resetting the
    // controls afterwards keeps this setup's own WGL calls out of the counts and failures the
    // tests check.
    void SetUp() override {
        EntryPointTest::SetUp();
        if (GetParam()) {
            hostContext = makeHostContext();
            EXPECT_TRUE(hostContext->makeCurrent());
        }
        win32gl_reset_controls();
    }
    // The base teardown runs while the host context still exists. It is released only after that.
    void TearDown() override {
        EntryPointTest::TearDown();
        hostContext.reset();
    }
    std::unique_ptr<AEOpenGLContext> hostContext;
};

TEST_P(GlobalCommandsTest, SetupMakesTheRootAndSetdownReleasesEveryContextLeavingTheHostsCurrent) {
    const CurrentPair hosts = current();
    const LiveObjects before = LiveObjects::now();
    // Fills the out data with a pattern, so the expectations below prove that setup wrote the
    // version and the flags rather than finding them already there.
    std::memset(host.outData(), 0xA5, sizeof *host.outData());
    std::string banner;
    {
        CoutCapture capture;
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        banner = capture.text();
    }
    EXPECT_EQ(host.outData()->my_version, 0x80001u);
    EXPECT_EQ(host.outData()->out_flags, 0u);
    EXPECT_EQ(host.outData()->out_flags2, 0u);
    EXPECT_EQ(occurrences(banner, "OpenGL Version:"), 1);
    // Setup adds exactly one context, the root, and leaves the host's pair current.
    EXPECT_EQ(LiveObjects::now().glContexts, before.glContexts + 1);
    EXPECT_TRUE(current() == hosts);

    // Two rendering threads add their contexts; setdown takes them all.
    for (int i = 0; i < 2; ++i)
        std::thread([&] { EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE); }).join();
    // Each thread's first render adds its own context, so the root plus two gives three. They are
    // still alive after their threads have ended.
    EXPECT_EQ(LiveObjects::now().glContexts, before.glContexts + 3);

    EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
    // Setdown deletes the root and every thread's context, bringing the live objects back to where
    // they started.
    EXPECT_EQ(LiveObjects::now(), before);
    EXPECT_TRUE(current() == hosts);
}

TEST_P(GlobalCommandsTest, SetupWhoseRootFailsWritesVersionReturnsAnErrorAndLeavesNothing) {
    // Each of these calls fails once while the root is being made. Setup still writes the version
    // and zeroes the flags, returns an error, and leaves no object behind.
    for (const char* function : {"RegisterClassExA", "wglMakeCurrent", "wglGetProcAddress"}) {
        SCOPED_TRACE(function);
        const CurrentPair hosts = current();
        const LiveObjects before = LiveObjects::now();
        std::memset(host.outData(), 0xA5, sizeof *host.outData());
        win32gl_fail_call(function, 1);

        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_EQ(host.outData()->my_version, 0x80001u);
        EXPECT_EQ(host.outData()->out_flags, 0u);
        EXPECT_EQ(host.outData()->out_flags2, 0u);
        EXPECT_EQ(LiveObjects::now(), before);
        EXPECT_TRUE(current() == hosts);
        // A failed setup leaves no root, so render refuses exactly as it does before any setup.
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_INTERNAL_STRUCT_DAMAGED) << "no root was made";
        // Clears the scheduled failure and the counts before the next function is tried.
        win32gl_reset_controls();
    }
}

TEST_P(GlobalCommandsTest, SetdownWithoutRootReturnsNoErrorAndTouchesNoContext) {
    const CurrentPair hosts = current();
    EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
    // Zero calls to make a context current or to delete one show that setdown without a root
    // touches no GL.
    EXPECT_EQ(win32gl_call_count("wglMakeCurrent"), 0);
    EXPECT_EQ(win32gl_call_count("wglDeleteContext"), 0);
    EXPECT_TRUE(current() == hosts);
}

TEST_P(GlobalCommandsTest, RenderWithoutRootFailsWithoutTouchingGL) {
    const CurrentPair hosts = current();
    // Render returns at its root check, before any context is made or any window class is
    // registered.
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(win32gl_call_count("wglMakeCurrent"), 0);
    EXPECT_EQ(win32gl_call_count("RegisterClassExA"), 0);
    EXPECT_TRUE(current() == hosts);
}

// Names the two instances after whether a host context was current.
INSTANTIATE_TEST_SUITE_P(HostContext, GlobalCommandsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "HostContextCurrent" : "NothingCurrent";
                         });

TEST_F(EntryPointTest, RenderMakesOneContextPerThreadAndPutsBackTheHostsContext) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    auto hostContext = makeHostContext();
    const LiveObjects before = LiveObjects::now();

    struct Case {
        const char* label;
        bool hostCurrent;
    };
    // The worker runs every case on one thread, so its context is made once and reused. That is
    // why the count stays at one context above the start.
    Worker worker;
    int render = 0;
    for (const Case& c : {Case{"nothing current", false}, Case{"host context current", true},
                          Case{"host context current again", true}}) {
        SCOPED_TRACE(c.label);
        worker.run([&] {
            if (c.hostCurrent) {
                EXPECT_TRUE(hostContext->makeCurrent());
            }
            const CurrentPair hosts = current();
            CoutCapture capture;
            const int makeCurrentBefore = win32gl_call_count("wglMakeCurrent");
            EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
            // The version banner is printed only by the render that makes the thread's context.
            EXPECT_EQ(occurrences(capture.text(), "OpenGL Version:"), render == 0 ? 1 : 0);
            EXPECT_TRUE(current() == hosts);
            // A later render makes the thread's context current, then puts the host's back.
            if (render > 0) {
                // A later render makes exactly two WGL switches: the effect's context in, then the
                // host's pair back.
                EXPECT_EQ(win32gl_call_count("wglMakeCurrent") - makeCurrentBefore, 2);
            }
            // Leaves the worker thread with nothing current, so each case starts from its own
            // choice of current context.
            wglMakeCurrent(nullptr, nullptr);
        });
        EXPECT_EQ(LiveObjects::now().glContexts, before.glContexts + 1) << "one context for the thread";
        ++render;
    }
}

// Every GL call of a render succeeds: on a thread's first render (its context made during the render) and
// on a later one.
TEST_F(EntryPointTest, RendersRaiseNoGLError) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    gl_core_test::GLErrorRecorder recorder;  // the root, made by the setup, is glbinding's context here
    Worker worker;
    // Two renders on the same worker thread: the first makes the thread's context and the second
    // reuses it.
    worker.run([&] {
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        wglMakeCurrent(nullptr, nullptr);
    });
    EXPECT_TRUE(recorder.errors().empty()) << recorder.summary();
}

TEST_F(EntryPointTest, RenderWhoseContextCannotBeMadeFailsRestoresAndLaterRecovers) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    auto hostContext = makeHostContext();
    Worker worker;
    worker.run([&] {
        EXPECT_TRUE(hostContext->makeCurrent());
        const CurrentPair hosts = current();
        // Context creation fails once. The render reports an error yet still restores the host's
        // pair, and the next render succeeds, so the failure leaves nothing broken.
        win32gl_fail_call("wglCreateContextAttribsARB", 1);
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_TRUE(current() == hosts);
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        EXPECT_TRUE(current() == hosts);
        wglMakeCurrent(nullptr, nullptr);
    });
}

TEST_F(EntryPointTest, SetupAfterSetdownMakesTheEffectWorkAgain) {
    const LiveObjects before = LiveObjects::now();
    // Each round renders once on a new thread and once on the test thread, adding two contexts
    // beside the root. Setdown then removes all three.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        std::thread([&] { EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE); }).join();
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        EXPECT_EQ(LiveObjects::now().glContexts, before.glContexts + 3);
        ASSERT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
        EXPECT_EQ(LiveObjects::now(), before);
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_INTERNAL_STRUCT_DAMAGED) << "no root after setdown";
    }
}

TEST_F(EntryPointTest, RendersOnSeveralThreadsAtOnceAllSucceed) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    const LiveObjects before = LiveObjects::now();
    // Four threads each render three times at once. Any result other than PF_Err_NONE is counted
    // as a failure of that thread.
    constexpr int kThreads = 4, kRenders = 3;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRenders; ++r)
                failures[t] += send(PF_Cmd_RENDER) != PF_Err_NONE;
            if (wglGetCurrentContext())
                ++failures[t];  // the guard released the effect's context
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    // One context per thread, however many renders each thread made.
    EXPECT_EQ(LiveObjects::now().glContexts, before.glContexts + kThreads);
}

}  // namespace
