// The guard that puts back the host's current context: when it calls wglMakeCurrent, with what, and how often.
#include "gl_core/ae_opengl_context.h"
#include "gl_core/current_context_guard.h"
#include "gl_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>

namespace {

using Brightloom::BL_GL_CORE_NAMESPACE::AEOpenGLContext;
using Brightloom::BL_GL_CORE_NAMESPACE::CurrentContextGuard;

enum class Host { NothingCurrent, ContextCurrent };
// The four things an effect can do to the current pair between the guard's construction and
// restore(). UsesHostContextOnItsOwnDC keeps the host's GL context but binds it to the effect's
// DC, so wglGetCurrentContext alone would not show the change; the case still expects a restoring
// call.
enum class Effect { DoesNothing, MakesItsContextCurrent, ReleasesTheContext, UsesHostContextOnItsOwnDC };

struct GuardCase {
    const char* label;
    Host host;
    Effect effect;
    int makeCurrentCalls;  // by the guard's restore
};

// Expected calls are 0 when the pair after the effect equals the saved one, and 1 otherwise. For
// example, in NothingCurrentEffectContext the saved pair is (null, null) and the effect's context
// becomes current, so restore() makes one wglMakeCurrent back to (null, null).
const GuardCase kGuardCases[] = {
    {"NothingCurrentUnchanged", Host::NothingCurrent, Effect::DoesNothing, 0},
    {"NothingCurrentEffectContext", Host::NothingCurrent, Effect::MakesItsContextCurrent, 1},
    {"HostContextUnchanged", Host::ContextCurrent, Effect::DoesNothing, 0},
    {"HostContextEffectContext", Host::ContextCurrent, Effect::MakesItsContextCurrent, 1},
    {"HostContextReleased", Host::ContextCurrent, Effect::ReleasesTheContext, 1},
    {"HostContextOtherDeviceContext", Host::ContextCurrent, Effect::UsesHostContextOnItsOwnDC, 1},
};

// Test names and failure messages show the label instead of the record's bytes.
void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.label; }

class CurrentContextGuardTest : public ::testing::TestWithParam<GuardCase> {
protected:
    // The controls are reset first so that call counts and injected failures from earlier tests do
    // not carry over. Both contexts are built before anything is released, and the final
    // wglMakeCurrent clears whatever the constructors left current, so each case starts from
    // nothing current.
    void SetUp() override {
        win32gl_reset_controls();
        host = std::make_unique<AEOpenGLContext>(nullptr);
        effect = std::make_unique<AEOpenGLContext>(host.get());
        wglMakeCurrent(nullptr, nullptr);
    }
    // The effect context was made from the host pointer, so it is destroyed first, in the reverse
    // order of creation.
    void TearDown() override {
        effect.reset();
        host.reset();
        win32gl_reset_controls();
    }

    std::unique_ptr<AEOpenGLContext> host, effect;
};

TEST_P(CurrentContextGuardTest, RestoresTheSavedPairOnlyWhenItChanged) {
    const GuardCase& c = GetParam();
    if (c.host == Host::ContextCurrent) {
        EXPECT_TRUE(host->makeCurrent());
    }
    // The pair is read at the moment the guard is about to be made, so it is the pair the guard
    // saves.
    const HGLRC savedRC = wglGetCurrentContext();
    const HDC savedDC = wglGetCurrentDC();

    int calls = 0;
    {
        CurrentContextGuard guard;
        switch (c.effect) {
        case Effect::DoesNothing: break;
        case Effect::MakesItsContextCurrent: EXPECT_TRUE(effect->makeCurrent()); break;
        case Effect::ReleasesTheContext: wglMakeCurrent(nullptr, nullptr); break;
        case Effect::UsesHostContextOnItsOwnDC:
            ASSERT_TRUE(wglMakeCurrent(effect->deviceContextHandle(), host->glContextHandle()));
            break;
        }
        const int before = win32gl_call_count("wglMakeCurrent");
        guard.restore();
        calls = win32gl_call_count("wglMakeCurrent") - before;
    }

    EXPECT_EQ(calls, c.makeCurrentCalls);
    EXPECT_EQ(wglGetCurrentContext(), savedRC);
    EXPECT_EQ(wglGetCurrentDC(), savedDC);
}

// The label becomes the test name, so each label must be unique and made only of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(HostAndEffect, CurrentContextGuardTest, ::testing::ValuesIn(kGuardCases),
                         [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.label; });

class CurrentContextGuardOnceTest : public CurrentContextGuardTest {};

TEST_F(CurrentContextGuardOnceTest, ExplicitRestoreThenDestructionRestoresOnce) {
    EXPECT_TRUE(host->makeCurrent());
    const int before = win32gl_call_count("wglMakeCurrent");
    {
        CurrentContextGuard guard;
        EXPECT_TRUE(effect->makeCurrent());
        guard.restore();
        EXPECT_TRUE(effect->makeCurrent());  // after the restore: the destructor must leave this alone
    }
    // The count is 3: the effect switch, the restore, and the second effect switch. The host's
    // makeCurrent happened before `before`, and the destructor adds nothing because restore()
    // already ran.
    EXPECT_EQ(win32gl_call_count("wglMakeCurrent") - before, 3);
    EXPECT_EQ(wglGetCurrentContext(), effect->glContextHandle());
}

// The guard's destructor runs during unwinding, before the catch, and puts back the host's context
// and DC.
TEST_F(CurrentContextGuardOnceTest, DestructionRestoresDuringUnwinding) {
    EXPECT_TRUE(host->makeCurrent());
    try {
        CurrentContextGuard guard;
        EXPECT_TRUE(effect->makeCurrent());
        throw std::runtime_error("render failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(wglGetCurrentContext(), host->glContextHandle());
    EXPECT_EQ(wglGetCurrentDC(), host->deviceContextHandle());
}

TEST_F(CurrentContextGuardOnceTest, FailedRestoreIsNotedNotThrownAndNotRetried) {
    EXPECT_TRUE(host->makeCurrent());
    {
        CurrentContextGuard guard;
        EXPECT_TRUE(effect->makeCurrent());
        // The reset zeroes the counts after the switch, so the single failed wglMakeCurrent is the
        // restore's only attempt. The destructor must not try again.
        win32gl_reset_controls();
        win32gl_fail_call("wglMakeCurrent", 1);
        EXPECT_NO_THROW(guard.restore());
    }
    EXPECT_EQ(win32gl_call_count("wglMakeCurrent"), 1);
    EXPECT_GE(win32gl_call_count("GetLastError"), 1);
}

}  // namespace
