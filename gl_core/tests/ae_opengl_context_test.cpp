// Hidden GL contexts: class names, the ten failure points, the banner, sharing, and what is current after
// creation and destruction. Runs on real GL through the Win32/WGL stand-in.
#include "gl_core/ae_opengl_context.h"
#include "gl_test_support.h"

#include <glbinding/Meta.h>
#include <glbinding/gl/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <thread>

namespace {

using Brightloom::BL_GL_CORE_NAMESPACE::AEOpenGLContext;
using Brightloom::BL_GL_CORE_NAMESPACE::AESDK_OpenGL_Fault;
using gl_core_test::CoutCapture;
using gl_core_test::LiveObjects;

// Tests AEOpenGLContext against real GL with controllable Win32/WGL calls. win32gl_fail_call arms
// the nth call of one function to fail, win32gl_call_count reports calls since the last
// win32gl_reset_controls, and LiveObjects counts live classes, windows, device contexts and GL
// contexts. Most tests build a root context from nullptr and a shared one from that root. They
// check generated class names, that a failure at any listed step throws fault code 1 and leaves
// nothing alive, the printed banner, object sharing across threads, and what is current after
// creation, makeCurrent, destruction and releaseAtUnload. expectedClassName rebuilds a name from
// the prefix, the object's address as an integer and the counter value.
std::string expectedClassName(const void* address, int32_t counter) {
    return "AEOpenGL_Win_Class" + std::to_string(reinterpret_cast<std::uintptr_t>(address)) + "_" +
           std::to_string(counter);
}

// Returns an empty string when glGetString gives null, as it does on error, so building the banner
// never reads through a null pointer.
std::string glText(gl::GLenum name) {
    const gl::GLubyte* text = gl::glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Every test starts and ends with the failure, hiding and counting controls cleared; TearDown also
// drops any current context, so a context left current by one test cannot carry into the next.
class AEOpenGLContextTest : public ::testing::Test {
protected:
    void SetUp() override { win32gl_reset_controls(); }
    void TearDown() override {
        win32gl_reset_controls();
        wglMakeCurrent(nullptr, nullptr);
    }
};

TEST_F(AEOpenGLContextTest, ClassNameJoinsPrefixAddressAndCounterOfEachKind) {
    // Read before either construction: the root takes this value and the shared context the next,
    // so both kinds draw on one counter; with a counter of 5 the names end _5 and _6 and the
    // counter ends at 7.
    const int32_t counter = AEOpenGLContext::windowClassCounter;
    auto root = std::make_unique<AEOpenGLContext>(nullptr);
    auto shared = std::make_unique<AEOpenGLContext>(root.get());

    EXPECT_EQ(root->windowClass(), expectedClassName(root.get(), counter));
    EXPECT_EQ(shared->windowClass(), expectedClassName(shared.get(), counter + 1));
    EXPECT_EQ(AEOpenGLContext::windowClassCounter, counter + 2);
}

TEST_F(AEOpenGLContextTest, TwoContextsAtTheSameAddressDifferInTheCounter) {
    // Placement new puts both contexts at the same address, so only the counter can tell their
    // class names apart; each is destroyed explicitly before the storage is reused, and the
    // storage itself is never freed.
    alignas(AEOpenGLContext) unsigned char storage[sizeof(AEOpenGLContext)];
    const int32_t counter = AEOpenGLContext::windowClassCounter;

    auto* first = new (storage) AEOpenGLContext(nullptr);
    const std::string firstName = first->windowClass();
    first->~AEOpenGLContext();
    auto* second = new (storage) AEOpenGLContext(nullptr);
    const std::string secondName = second->windowClass();
    second->~AEOpenGLContext();

    EXPECT_EQ(firstName, expectedClassName(storage, counter));
    EXPECT_EQ(secondName, expectedClassName(storage, counter + 1));
}

TEST_F(AEOpenGLContextTest, PassesOverANameLeftRegisteredByAnEarlierLoad) {
    // A copy of the module unloaded without setdown left this name registered; the counter of the copy loaded
    // again has started from the same number.
    alignas(AEOpenGLContext) unsigned char storage[sizeof(AEOpenGLContext)]{};
    const int32_t counter = AEOpenGLContext::windowClassCounter;
    // This is the name the next context would pick, so registering it first forces the constructor
    // to pass over it.
    const std::string leftName = expectedClassName(storage, counter);
    WNDCLASSEXA leftClass{};
    leftClass.cbSize = sizeof(WNDCLASSEXA);
    leftClass.lpfnWndProc = DefWindowProcA;
    leftClass.hInstance = GetModuleHandleA(nullptr);
    leftClass.lpszClassName = leftName.c_str();
    // ASSERT rather than EXPECT, since without this registration the rest of the test proves
    // nothing.
    ASSERT_NE(RegisterClassExA(&leftClass), 0);

    auto* context = new (storage) AEOpenGLContext(nullptr);
    const std::string name = context->windowClass();
    context->~AEOpenGLContext();

    // The clash costs exactly one counter step: the context settles on counter + 1.
    EXPECT_EQ(name, expectedClassName(storage, counter + 1));
    // The class registered here belongs to the test, so the test unregisters it itself;
    // UnregisterClassA returns nonzero on success.
    EXPECT_TRUE(UnregisterClassA(leftName.c_str(), leftClass.hInstance));
}

// Each failure point throws code 1 and releases class, window, device context and GL context it had made.
struct FailurePoint {
    const char* label;
    bool shared;           // made with a root to share with
    const char* function;  // the stand-in call that fails
    int nth;               // which of its calls from the start of the creation
};

// Root points fail steps of a creation from nullptr, shared points steps of a creation with a
// root; the two wglGetProcAddress entries differ only in nth, failing the first lookup or letting
// it pass and failing the second.
const FailurePoint kFailurePoints[] = {
    {"RootRegisterClass", false, "RegisterClassExA", 1},
    {"RootCreateWindow", false, "CreateWindowExA", 1},
    {"RootChoosePixelFormat", false, "ChoosePixelFormat", 1},
    {"RootSetPixelFormat", false, "SetPixelFormat", 1},
    {"RootMakeCurrent", false, "wglMakeCurrent", 1},
    {"RootNoGetExtensionsString", false, "wglGetProcAddress", 1},
    {"RootNoCreateContextAttribs", false, "wglGetProcAddress", 2},
    {"SharedRegisterClass", true, "RegisterClassExA", 1},
    {"SharedCreateWindow", true, "CreateWindowExA", 1},
    {"SharedChoosePixelFormat", true, "ChoosePixelFormat", 1},
    {"SharedSetPixelFormat", true, "SetPixelFormat", 1},
    {"SharedCreateContextAttribs", true, "wglCreateContextAttribsARB", 1},
    {"SharedShareLists", true, "wglShareLists", 1},
    {"SharedMakeCurrent", true, "wglMakeCurrent", 1},
};

// Test names and failure messages show the label instead of the record's bytes.
void PrintTo(const FailurePoint& point, std::ostream* out) { *out << point.label; }

// Inherits the fixture's SetUp and TearDown and receives one FailurePoint per instance.
class ContextFailureTest : public AEOpenGLContextTest, public ::testing::WithParamInterface<FailurePoint> {};

TEST_P(ContextFailureTest, ThrowsFaultOneAndLeavesNothingBehind) {
    const FailurePoint& point = GetParam();
    std::unique_ptr<AEOpenGLContext> root;
    // The root is made before the baseline and before arming, so its objects count as already
    // there and its own calls cannot trip the armed failure.
    if (point.shared)
        root = std::make_unique<AEOpenGLContext>(nullptr);
    const LiveObjects before = LiveObjects::now();
    // Resetting here zeroes the call counts, so nth and the count checked later cover only the
    // failing creation.
    win32gl_reset_controls();
    win32gl_fail_call(point.function, point.nth);

    int code = 0;
    try {
        AEOpenGLContext failing(root.get());
        // Reached only when the constructor returns normally; code then stays 0 and the check
        // below fails as well.
        ADD_FAILURE() << "no fault thrown";
    } catch (const AESDK_OpenGL_Fault& fault) {
        code = fault.code;
    }

    EXPECT_EQ(code, 1);
    // A fault thrown by an earlier step would also give code 1; a count below nth shows the armed
    // call never ran.
    EXPECT_GE(win32gl_call_count(point.function), point.nth) << "the armed call was never reached";
    // Equal counts mean every class, window, device context and GL context the partial creation
    // made has been released.
    EXPECT_EQ(LiveObjects::now(), before);
}

// The name generator makes each label the test's name, so labels must be unique and use only
// characters gtest accepts in names.
INSTANTIATE_TEST_SUITE_P(TenPoints, ContextFailureTest, ::testing::ValuesIn(kFailurePoints),
                         [](const ::testing::TestParamInfo<FailurePoint>& info) { return info.param.label; });

// The root is finished before the reset, so both counts belong to the shared creation alone: one
// wglShareLists call that fails and no wglMakeCurrent, which shows lists are shared before the new
// context is ever made current.
TEST_F(AEOpenGLContextTest, SharedContextSharesListsBeforeItIsEverCurrent) {
    AEOpenGLContext root(nullptr);
    win32gl_reset_controls();
    win32gl_fail_call("wglShareLists", 1);

    EXPECT_THROW(AEOpenGLContext failing(&root), AESDK_OpenGL_Fault);
    EXPECT_EQ(win32gl_call_count("wglShareLists"), 1);
    EXPECT_EQ(win32gl_call_count("wglMakeCurrent"), 0);
}

// The first root runs with the extension visible and is destroyed; the later root is made with
// WGL_ARB_create_context hidden, yet the shared context is still made, with a single
// wglCreateContextAttribsARB call over all three creations, and ends current.
TEST_F(AEOpenGLContextTest, RootWithoutCreateContextExtensionKeepsAddressFetchedEarlier) {
    auto first = std::make_unique<AEOpenGLContext>(nullptr);
    first.reset();
    win32gl_hide_extension("WGL_ARB_create_context");

    auto root = std::make_unique<AEOpenGLContext>(nullptr);
    auto shared = std::make_unique<AEOpenGLContext>(root.get());

    EXPECT_EQ(win32gl_call_count("wglCreateContextAttribsARB"), 1);
    EXPECT_EQ(wglGetCurrentContext(), shared->glContextHandle());
}

// The banner: an empty line, four labelled lines, an empty line; values as GL itself reports them.
std::string expectedBanner() {
    // GL_VERSION starts "<major>.<minor>"; versions before 3.0 cannot report themselves as numbers.
    int major = 0, minor = 0;
    std::string version = "-.-";
    // Example: a GL_VERSION beginning "4.6" gives "4.6", while "2.1", or text sscanf cannot split
    // into two numbers, gives "-.-".
    if (std::sscanf(glText(gl::GL_VERSION).c_str(), "%d.%d", &major, &minor) == 2 && major >= 3)
        version = std::to_string(major) + "." + std::to_string(minor);
    return "\nOpenGL Version:  " + version + "\nOpenGL Vendor:   " + glText(gl::GL_VENDOR) +
           "\nOpenGL Renderer: " + glText(gl::GL_RENDERER) +
           "\nOpenGL Revision: " + std::to_string(glbinding::Meta::glRevision()) + " (gl.xml)\n\n";
}

TEST_F(AEOpenGLContextTest, EachCreationPrintsTheSixLineBanner) {
    std::string rootBanner, sharedBanner;
    std::unique_ptr<AEOpenGLContext> root, shared;
    {
        // Each capture block encloses a single creation, so its text is that creation's banner
        // alone.
        CoutCapture capture;
        root = std::make_unique<AEOpenGLContext>(nullptr);
        rootBanner = capture.text();
    }
    // Computed right after the creation, while root is current, so the expected values come from
    // the same context that printed them.
    const std::string expectedRoot = expectedBanner();
    {
        CoutCapture capture;
        shared = std::make_unique<AEOpenGLContext>(root.get());
        sharedBanner = capture.text();
    }
    // Now computed from the shared context, which its own creation left current on this thread.
    const std::string expectedShared = expectedBanner();

    EXPECT_EQ(rootBanner, expectedRoot);
    EXPECT_EQ(sharedBanner, expectedShared);
    EXPECT_EQ(gl_core_test::lines(sharedBanner).size(), 6u);
    EXPECT_NE(sharedBanner.find("OpenGL Version:  "), std::string::npos);
}

TEST_F(AEOpenGLContextTest, SharedContextOnAnotherThreadReadsTheRootsTexture) {
    AEOpenGLContext root(nullptr);
    // Four distinct RGBA texels of a 2x2 texture, so a read-back in the wrong order or from the
    // wrong texture cannot match.
    const std::array<gl::GLubyte, 16> texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
    gl::GLuint texture = 0;
    gl::glGenTextures(1, &texture);
    gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
    // NEAREST replaces the default mipmap minification filter, so this single-level texture is
    // complete.
    gl::glTexParameteri(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_MIN_FILTER, gl::GL_NEAREST);
    // Rows are read tightly packed; the reading thread sets GL_PACK_ALIGNMENT to match.
    gl::glPixelStorei(gl::GL_UNPACK_ALIGNMENT, 1);
    gl::glTexImage2D(gl::GL_TEXTURE_2D, 0, gl::GL_RGBA8, 2, 2, 0, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, texels.data());
    // The upload must finish before a context on another thread reads the texture.
    gl::glFinish();

    struct Seen {
        bool isTexture = false;
        gl::GLenum status = gl::GL_NONE;
        std::array<gl::GLubyte, 16> pixels{};
    };
    // Each call makes a context on a fresh thread, since a context is current on one thread at a
    // time, and joins before returning, so seen is complete and the context and its framebuffer
    // are gone.
    auto readThroughContext = [&](const AEOpenGLContext* shareWith) {
        Seen seen;
        std::thread([&] {
            AEOpenGLContext context(shareWith);
            seen.isTexture = gl::glIsTexture(texture) == gl::GL_TRUE;
            // A name this context does not know cannot be attached, so the rest is skipped and
            // status and pixels keep their defaults.
            if (!seen.isTexture)
                return;
            gl::GLuint framebuffer = 0;
            gl::glGenFramebuffers(1, &framebuffer);
            gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, framebuffer);
            gl::glFramebufferTexture2D(gl::GL_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0, gl::GL_TEXTURE_2D, texture, 0);
            seen.status = gl::glCheckFramebufferStatus(gl::GL_FRAMEBUFFER);
            gl::glPixelStorei(gl::GL_PACK_ALIGNMENT, 1);
            gl::glReadPixels(0, 0, 2, 2, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, seen.pixels.data());
            gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, 0);
            gl::glDeleteFramebuffers(1, &framebuffer);
        }).join();
        return seen;
    };

    const Seen shared = readThroughContext(&root);
    const Seen unshared = readThroughContext(nullptr);  // a second root: its own object space
    // Deleting the texture needs a context that shares it; the root made it.
    EXPECT_TRUE(root.makeCurrent());
    gl::glDeleteTextures(1, &texture);

    EXPECT_TRUE(shared.isTexture);
    EXPECT_EQ(shared.status, gl::GL_FRAMEBUFFER_COMPLETE);
    EXPECT_EQ(shared.pixels, texels);
    // The unshared root does not know the name, so its status and pixels were never filled.
    EXPECT_FALSE(unshared.isTexture);
}

TEST_F(AEOpenGLContextTest, CreationLeavesTheNewContextCurrent) {
    AEOpenGLContext root(nullptr);
    EXPECT_EQ(wglGetCurrentContext(), root.glContextHandle());
    EXPECT_EQ(wglGetCurrentDC(), root.deviceContextHandle());

    // Creating the shared context replaces the root as the current context on this thread.
    AEOpenGLContext shared(&root);
    EXPECT_EQ(wglGetCurrentContext(), shared.glContextHandle());
    EXPECT_EQ(wglGetCurrentDC(), shared.deviceContextHandle());
    EXPECT_NE(shared.glContextHandle(), root.glContextHandle());
}

TEST_F(AEOpenGLContextTest, MakeCurrentSwitchesTheThreadAndGLCallsFollow) {
    AEOpenGLContext root(nullptr);
    AEOpenGLContext shared(&root);
    // An object made in the shared context is visible in the root too, but a vertex array is not shared.
    gl::GLuint vertexArray = 0;
    // Made in shared, which its creation left current.
    gl::glGenVertexArrays(1, &vertexArray);
    gl::glBindVertexArray(vertexArray);

    EXPECT_TRUE(root.makeCurrent());
    EXPECT_EQ(wglGetCurrentContext(), root.glContextHandle());
    EXPECT_EQ(wglGetCurrentDC(), root.deviceContextHandle());
    EXPECT_EQ(gl::glIsVertexArray(vertexArray), gl::GL_FALSE);

    EXPECT_TRUE(shared.makeCurrent());
    EXPECT_EQ(wglGetCurrentContext(), shared.glContextHandle());
    // Switching back finds the vertex array again, and it is deleted while its own context is
    // current.
    EXPECT_EQ(gl::glIsVertexArray(vertexArray), gl::GL_TRUE);
    gl::glDeleteVertexArrays(1, &vertexArray);
}

// Destroying either context clears the thread's current context, whether or not the destroyed one
// was the current one.
TEST_F(AEOpenGLContextTest, DestroyingAContextLeavesNoneCurrent) {
    struct Case {
        const char* label;
        bool destroyShared;  // else the root is destroyed while the shared context is current
    };
    for (const Case& c :
         {Case{"shared destroyed, root current", true}, Case{"root destroyed, shared current", false}}) {
        SCOPED_TRACE(c.label);
        auto root = std::make_unique<AEOpenGLContext>(nullptr);
        auto shared = std::make_unique<AEOpenGLContext>(root.get());
        // Case one destroys shared while root is current; case two destroys root while shared,
        // current since its creation, stays alive; the survivor is destroyed when its unique_ptr
        // leaves the loop body.
        if (c.destroyShared) {
            EXPECT_TRUE(root->makeCurrent());
            shared.reset();
        } else {
            root.reset();
        }
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
        EXPECT_EQ(wglGetCurrentDC(), nullptr);
    }
}

TEST_F(AEOpenGLContextTest, TeardownReleasesContextDeviceContextWindowAndClass) {
    const LiveObjects before = LiveObjects::now();
    {
        AEOpenGLContext root(nullptr);
        AEOpenGLContext shared(&root);
        const LiveObjects during = LiveObjects::now();
        // Each context owns one class, window, device context and GL context, so two contexts add
        // two of each.
        EXPECT_EQ(during, (LiveObjects{before.classes + 2, before.windows + 2, before.deviceContexts + 2,
                                       before.glContexts + 2}));
    }
    EXPECT_EQ(LiveObjects::now(), before);
    // Counts were zeroed in SetUp, so two calls of each mean one per context.
    EXPECT_EQ(win32gl_call_count("DestroyWindow"), 2);
    EXPECT_EQ(win32gl_call_count("UnregisterClassA"), 2);
    EXPECT_EQ(win32gl_call_count("wglDeleteContext"), 2);
}

TEST_F(AEOpenGLContextTest, ReleasedAtUnloadItFreesEverythingAndLeavesOnlyItselfNotCurrent) {
    struct Case {
        const char* label;
        bool itselfCurrent;  // else the host's context is current on the thread
        bool releasesCurrent;
    };
    for (const Case& c : {Case{"the host's context current", false, false}, Case{"itself current", true, true}}) {
        SCOPED_TRACE(c.label);
        AEOpenGLContext host(nullptr);  // stands for the host's own context
        auto ours = std::make_unique<AEOpenGLContext>(&host);
        if (!c.itselfCurrent) {
            EXPECT_TRUE(host.makeCurrent());
        }
        // Baseline and counts are taken after both contexts exist, so only the release is
        // measured.
        const LiveObjects before = LiveObjects::now();
        win32gl_reset_controls();

        // releaseAtUnload frees the context's objects; the destructor that follows must free
        // nothing more.
        ours->releaseAtUnload();
        ours.reset();

        EXPECT_EQ(LiveObjects::now(), (LiveObjects{before.classes - 1, before.windows - 1, before.deviceContexts - 1,
                                                   before.glContexts - 1}));
        EXPECT_EQ(win32gl_call_count("wglDeleteContext"), 1) << "the destructor released nothing again";
        // wglMakeCurrent runs only when ours is current, to clear it; with the host's context
        // current, nothing is switched.
        EXPECT_EQ(win32gl_call_count("wglMakeCurrent"), c.releasesCurrent ? 1 : 0);
        EXPECT_EQ(wglGetCurrentContext(), c.itselfCurrent ? nullptr : host.glContextHandle());
    }
}

}  // namespace
