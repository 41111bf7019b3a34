// GL contexts: what the driver really gives for the legacy call and for each attribute list, and how bad
// attribute lists, share contexts and handles are refused.
#include "gl_api.h"
#include "wgl_test_support.h"

#include <ostream>

#include <EGL/egl.h>

#include <iostream>
#include <memory>
#include <vector>

namespace win32_gl_test {
namespace {

// What GL reports for a context. numericVersion is compared with VersionedCase::minimumVersion, so
// it is read on that scale.
struct ContextFacts {
    std::string version;
    int numericVersion = 0;
    GLint profileMask = 0;
    GLint flags = 0;
};

// Makes `context` current, reads what GL reports about it and leaves no context current.
ContextFacts readFacts(HDC dc, HGLRC context) {
    // The context must be current for the GL queries, and it is released at the end so each test
    // leaves nothing current on the thread.
    ContextFacts facts;
    EXPECT_TRUE(wglMakeCurrent(dc, context));
    GlApi gl;
    // If the entry points fail to load, a failure is recorded and the facts stay zero, but the
    // context is still released.
    if (gl.load()) {
        facts.version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
        facts.numericVersion = gl.version();
        facts.profileMask = gl.integer(GL_CONTEXT_PROFILE_MASK);
        facts.flags = gl.integer(GL_CONTEXT_FLAGS);
        // None of the queries may raise a GL error.
        EXPECT_EQ(gl.GetError(), GL_NO_ERROR);
    } else {
        ADD_FAILURE() << "GL entry points missing";
    }
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    return facts;
}

using Contexts = Win32GlTest;

// The legacy call must give a compatibility profile of at least version 3.0 (30). The version
// string is printed so the log shows what the driver gave.
TEST_F(Contexts, LegacyContextIsACompatibilityContext) {
    TestWindow window;
    TestContext legacy(wglCreateContext(window.dc()));
    ASSERT_TRUE(legacy);
    const ContextFacts facts = readFacts(window.dc(), legacy.get());
    std::cout << "legacy context: GL_VERSION \"" << facts.version << "\"\n";
    EXPECT_NE(facts.profileMask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, 0);
    EXPECT_GE(facts.numericVersion, 30) << facts.version;
}

// One attribute list and the minimum that GL must report for it.
struct VersionedCase {
    const char* name;
    std::vector<int> attributes;  // without the terminating 0
    GLint profileBit;             // GL_CONTEXT_PROFILE_MASK bit that must be set
    int minimumVersion;           // major * 10 + minor
    GLint flagBits;               // GL_CONTEXT_FLAGS bits that must be set
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const VersionedCase& c, std::ostream* out) { *out << c.name; }

class VersionedContexts : public Win32GlTest, public ::testing::WithParamInterface<VersionedCase> {};

// The zero terminator is appended here, so cases list only attribute pairs. createContextAttribs()
// supplies the function that is called.
TEST_P(VersionedContexts, DriverGivesWhatWasAskedFor) {
    const VersionedCase& c = GetParam();
    TestWindow window;
    std::vector<int> list = c.attributes;
    list.push_back(0);
    TestContext context(createContextAttribs()(window.dc(), nullptr, list.data()));
    // The last error is printed to show why creation failed.
    ASSERT_TRUE(context) << "last error " << GetLastError();
    const ContextFacts facts = readFacts(window.dc(), context.get());
    EXPECT_NE(facts.profileMask & c.profileBit, 0) << facts.version;
    EXPECT_GE(facts.numericVersion, c.minimumVersion) << facts.version;
    // Every requested flag bit must be set; a case with flagBits 0 passes this check whatever the
    // flags are.
    EXPECT_EQ(facts.flags & c.flagBits, c.flagBits) << facts.version;
}

// Short names that keep the attribute lists below on one line each.
constexpr int kMajor = WGL_CONTEXT_MAJOR_VERSION_ARB;
constexpr int kMinor = WGL_CONTEXT_MINOR_VERSION_ARB;
constexpr int kProfile = WGL_CONTEXT_PROFILE_MASK_ARB;
constexpr int kFlags = WGL_CONTEXT_FLAGS_ARB;

// A 3.2 or 3.3 request with no profile attribute must give core. No attributes at all must give
// compatibility at 3.0 or more. The name lambda turns each case's name into its test name suffix,
// so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    AttributeLists, VersionedContexts,
    ::testing::Values(
        VersionedCase{"NoAttributes", {}, GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, 30, 0},
        VersionedCase{"V33WithoutProfileIsCore", {kMajor, 3, kMinor, 3}, GL_CONTEXT_CORE_PROFILE_BIT, 33, 0},
        VersionedCase{"V32WithoutProfileIsCore", {kMajor, 3, kMinor, 2}, GL_CONTEXT_CORE_PROFILE_BIT, 32, 0},
        VersionedCase{"V33Core",
                      {kMajor, 3, kMinor, 3, kProfile, WGL_CONTEXT_CORE_PROFILE_BIT_ARB},
                      GL_CONTEXT_CORE_PROFILE_BIT,
                      33,
                      0},
        VersionedCase{"V33Compatibility",
                      {kMajor, 3, kMinor, 3, kProfile, WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB},
                      GL_CONTEXT_COMPATIBILITY_PROFILE_BIT,
                      33,
                      0},
        VersionedCase{"V45Core", {kMajor, 4, kMinor, 5}, GL_CONTEXT_CORE_PROFILE_BIT, 45, 0},
        VersionedCase{"ForwardCompatible",
                      {kMajor, 3, kMinor, 3, kFlags, WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB},
                      GL_CONTEXT_CORE_PROFILE_BIT,
                      33,
                      GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT},
        VersionedCase{"Debug",
                      {kMajor, 3, kMinor, 3, kFlags, WGL_CONTEXT_DEBUG_BIT_ARB},
                      GL_CONTEXT_CORE_PROFILE_BIT,
                      33,
                      GL_CONTEXT_FLAG_DEBUG_BIT}),
    [](const ::testing::TestParamInfo<VersionedCase>& info) { return std::string(info.param.name); });

// Each list is tried alone and must fail with its own error. 3.4 is not a GL version,
// forward-compatible 2.1 is a version error, and profile masks 3 and 4 are refused.
TEST_F(Contexts, BadAttributeListsAreRefused) {
    struct Case {
        const char* what;
        std::vector<int> attributes;
        DWORD error;
    };
    const Case cases[] = {
        {"version 3.4 does not exist", {kMajor, 3, kMinor, 4}, ERROR_INVALID_VERSION_ARB},
        {"version 0.0", {kMajor, 0, kMinor, 0}, ERROR_INVALID_VERSION_ARB},
        {"version 9.1", {kMajor, 9, kMinor, 1}, ERROR_INVALID_VERSION_ARB},
        {"forward-compatible 2.1",
         {kMajor, 2, kMinor, 1, kFlags, WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB},
         ERROR_INVALID_VERSION_ARB},
        {"no profile bit", {kMajor, 3, kMinor, 3, kProfile, 0}, ERROR_INVALID_PROFILE_ARB},
        {"both profile bits", {kMajor, 3, kMinor, 3, kProfile, 3}, ERROR_INVALID_PROFILE_ARB},
        {"unknown profile bit", {kMajor, 3, kMinor, 3, kProfile, 4}, ERROR_INVALID_PROFILE_ARB},
        {"unknown flag", {kMajor, 3, kMinor, 3, kFlags, 0x80}, ERROR_INVALID_PARAMETER},
        {"overlay layer plane", {WGL_CONTEXT_LAYER_PLANE_ARB, 1}, ERROR_INVALID_PARAMETER},
        {"unknown attribute", {0x1234, 1}, ERROR_INVALID_PARAMETER},
    };
    TestWindow window;
    // Afterwards the live count must match this number, so no refused call may leave a context
    // behind.
    const int liveBefore = win32gl_live_gl_contexts();
    for (const Case& c : cases) {
        std::vector<int> list = c.attributes;
        list.push_back(0);
        SetLastError(0);
        EXPECT_EQ(createContextAttribs()(window.dc(), nullptr, list.data()), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(win32gl_live_gl_contexts(), liveBefore);
}

// Even indices 0..998 hold the layer-plane attribute and odd indices 1..999 its value 0, and a
// terminator follows at index 1000. That makes 500 pairs, which must be refused with
// ERROR_INVALID_PARAMETER rather than read to the end; the final 0 keeps any read inside the
// vector.
TEST_F(Contexts, AttributeListWithoutTerminatorIsCutOff) {
    TestWindow window;
    std::vector<int> endless(1000, WGL_CONTEXT_LAYER_PLANE_ARB);
    for (std::size_t i = 1; i < endless.size(); i += 2)
        endless[i] = 0;
    endless.push_back(0);
    SetLastError(0);
    EXPECT_EQ(createContextAttribs()(window.dc(), nullptr, endless.data()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// An unknown share context gives ERROR_INVALID_OPERATION. Each bad device context (null, an
// arbitrary value, or a window handle) gives ERROR_INVALID_HANDLE from both create calls.
TEST_F(Contexts, BadDeviceContextOrShareContextIsRefused) {
    TestWindow window;
    const int attributes[] = {kMajor, 3, kMinor, 3, 0};
    SetLastError(0);
    EXPECT_EQ(createContextAttribs()(window.dc(), reinterpret_cast<HGLRC>(0x5678), attributes), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_OPERATION));
    for (HDC dc : {static_cast<HDC>(nullptr), reinterpret_cast<HDC>(0x5678), reinterpret_cast<HDC>(window.window())}) {
        SetLastError(0);
        EXPECT_EQ(createContextAttribs()(dc, nullptr, attributes), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        SetLastError(0);
        EXPECT_EQ(wglCreateContext(dc), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

// The legacy and versioned contexts each get their own EGL context, and a device context handle
// passed as a context maps to none.
TEST_F(Contexts, EachContextHasItsOwnEglContext) {
    TestWindow window;
    TestContext first(wglCreateContext(window.dc()));
    TestContext second(createVersionedContext(window.dc(), nullptr, {kMajor, 3, kMinor, 3}));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(win32gl_egl_context(first.get()), nullptr);
    EXPECT_NE(win32gl_egl_context(first.get()), win32gl_egl_context(second.get()));
    EXPECT_EQ(win32gl_egl_context(reinterpret_cast<HGLRC>(window.dc())), nullptr);

    // Making a context current must make its own EGL context current on this thread, and releasing
    // must leave EGL with none.
    ASSERT_TRUE(wglMakeCurrent(window.dc(), second.get()));
    EXPECT_EQ(eglGetCurrentContext(), win32gl_egl_context(second.get()));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST_F(Contexts, DeletingTheCurrentContextLeavesNoneCurrent) {
    TestWindow window;
    // A raw handle, not a TestContext, because the test deletes it itself and then uses the dead
    // handle.
    const HGLRC context = wglCreateContext(window.dc());
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(window.dc(), context));
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    // Deleting the current context clears the WGL binding, device context included, and EGL's
    // current context too.
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);

    SetLastError(0);
    // The dead handle must now be refused like any unknown one.
    EXPECT_FALSE(wglDeleteContext(context)) << "deleted twice";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(wglMakeCurrent(window.dc(), context)) << "a deleted context";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Contexts, DeletingAnotherContextKeepsTheCurrentOne) {
    TestWindow window;
    TestContext current(wglCreateContext(window.dc()));
    // A raw handle, deleted below while `current` stays current.
    const HGLRC other = wglCreateContext(window.dc());
    ASSERT_TRUE(wglMakeCurrent(window.dc(), current.get()));
    EXPECT_TRUE(wglDeleteContext(other));
    EXPECT_EQ(wglGetCurrentContext(), current.get());
    EXPECT_EQ(eglGetCurrentContext(), win32gl_egl_context(current.get()));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

// wglMakeCurrent compares only the context's stored pixel format with the new window's, so
// destroying the window it was made on does not strand it.
TEST_F(Contexts, AContextOutlivesTheWindowItWasMadeOn) {
    auto temporary = std::make_unique<TestWindow>();
    TestContext context(wglCreateContext(temporary->dc()));
    ASSERT_TRUE(context);
    temporary.reset();
    // Any window with the same pixel format can carry it.
    TestWindow window;
    EXPECT_TRUE(wglMakeCurrent(window.dc(), context.get()));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

}  // namespace
}  // namespace win32_gl_test
