// WGL extensions: the extension functions exist only while a context is current, the extension string
// lists what is offered, and a hidden extension is gone as on a driver that lacks it.
#include "gl_api.h"
#include "wgl_test_support.h"

#include <ostream>

#include <cstring>

namespace win32_gl_test {
namespace {

// The full extension string as handed out when nothing is hidden; the tests compare it as an exact
// string, so its names and their order matter.
constexpr const char* allExtensions = "WGL_ARB_create_context WGL_ARB_create_context_profile WGL_ARB_extensions_string";

using Extensions = Win32GlTest;

TEST_F(Extensions, FunctionsAreFetchedOnlyWhileAContextIsCurrent) {
    TestWindow window;
    TestContext context(wglCreateContext(window.dc()));
    // Two WGL extension functions and one core GL function; all three are null with
    // ERROR_PROC_NOT_FOUND until a context is current.
    const char* const names[] = {"wglGetExtensionsStringARB", "wglCreateContextAttribsARB", "glGetString"};
    for (const char* name : names) {
        SetLastError(0);
        EXPECT_EQ(wglGetProcAddress(name), nullptr) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << name;
    }
    ASSERT_TRUE(wglMakeCurrent(window.dc(), context.get()));
    for (const char* name : names)
        EXPECT_NE(wglGetProcAddress(name), nullptr) << name;
    // wglSwapIntervalEXT is not in allExtensions, so it stays null even with a context current; an
    // unknown name and a null name also give null.
    EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT"), nullptr) << "not offered";
    EXPECT_EQ(wglGetProcAddress("NotAFunction"), nullptr);
    EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    // Once the context is released, every name gives null again.
    for (const char* name : names)
        EXPECT_EQ(wglGetProcAddress(name), nullptr) << name;
}

TEST_F(Extensions, ProcAddressFollowsTheCallingThread) {
    TestWindow window;
    TestContext context(wglCreateContext(window.dc()));
    ASSERT_TRUE(wglMakeCurrent(window.dc(), context.get()));
    WorkerThread worker;
    // The worker thread has nothing current even though this thread does, so the lookup made there
    // gives null.
    worker.run([] { EXPECT_EQ(wglGetProcAddress("wglCreateContextAttribsARB"), nullptr); });
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

TEST_F(Extensions, GlFunctionsFetchedThroughWglWork) {
    TestWindow window;
    TestContext context(wglCreateContext(window.dc()));
    ASSERT_TRUE(wglMakeCurrent(window.dc(), context.get()));
    GlApi gl;
    ASSERT_TRUE(gl.load());
    // glGetString returns unsigned char*; a non-empty renderer string with no GL error shows that
    // the fetched pointer reaches a working GL.
    const char* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_GT(std::strlen(renderer), 0u);
    EXPECT_EQ(gl.GetError(), GL_NO_ERROR);
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

// The extension string and the functions offered, with one extension hidden.
struct HiddenCase {
    const char* name;
    // The name passed to win32gl_hide_extension; null hides nothing.
    const char* hidden;
    // The exact extension string expected once `hidden` is hidden.
    const char* string;
    // Whether wglGetProcAddress still resolves each extension's function after hiding.
    bool createContextAttribsOffered;
    bool extensionsStringOffered;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const HiddenCase& c, std::ostream* out) { *out << c.name; }

class HiddenExtensions : public Win32GlTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenExtensions, LeaveTheStringAndTheFunctions) {
    const HiddenCase& c = GetParam();
    TestWindow window;
    TestContext context(wglCreateContext(window.dc()));
    ASSERT_TRUE(wglMakeCurrent(window.dc(), context.get()));
    const auto extensionsString =
        procAs<PFNWGLGETEXTENSIONSSTRINGARBPROC>(wglGetProcAddress("wglGetExtensionsStringARB"));
    ASSERT_NE(extensionsString, nullptr);
    // `before` is kept to check that hiding does not change a string already handed out.
    const char* before = extensionsString(window.dc());
    ASSERT_NE(before, nullptr);
    EXPECT_STREQ(before, allExtensions);

    if (c.hidden != nullptr)
        win32gl_hide_extension(c.hidden);
    // The function pointer fetched before hiding now returns the reduced string.
    EXPECT_STREQ(extensionsString(window.dc()), c.string);
    EXPECT_EQ(wglGetProcAddress("wglCreateContextAttribsARB") != nullptr, c.createContextAttribsOffered);
    EXPECT_EQ(wglGetProcAddress("wglGetExtensionsStringARB") != nullptr, c.extensionsStringOffered);
    EXPECT_STREQ(before, allExtensions) << "a string handed out earlier stays as it was";

    // A function fetched before the extension was hidden still works, as the GL core's stored address does.
    TestContext made(createVersionedContext(window.dc(), nullptr, {WGL_CONTEXT_MAJOR_VERSION_ARB, 3}));
    EXPECT_TRUE(made);

    // win32gl_reset_controls brings the hidden extension back, so the string is complete again.
    win32gl_reset_controls();
    EXPECT_STREQ(extensionsString(window.dc()), allExtensions);
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

// UnknownName hides a name that is never offered, so it leaves everything as in the Nothing case.
INSTANTIATE_TEST_SUITE_P(
    OneHidden, HiddenExtensions,
    ::testing::Values(HiddenCase{"Nothing", nullptr, allExtensions, true, true},
                      // Without the base extension its profile extension is gone too: the string holds no
                      // "WGL_ARB_create_context" substring at all.
                      HiddenCase{"CreateContext", "WGL_ARB_create_context", "WGL_ARB_extensions_string", false, true},
                      HiddenCase{"CreateContextProfile", "WGL_ARB_create_context_profile",
                                 "WGL_ARB_create_context WGL_ARB_extensions_string", true, true},
                      HiddenCase{"ExtensionsString", "WGL_ARB_extensions_string",
                                 "WGL_ARB_create_context WGL_ARB_create_context_profile", true, false},
                      HiddenCase{"UnknownName", "WGL_EXT_not_offered_anyway", allExtensions, true, true}),
    [](const ::testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

TEST_F(Extensions, ExtensionStringNeedsAKnownDeviceContext) {
    TestWindow window;
    TestContext context(wglCreateContext(window.dc()));
    ASSERT_TRUE(wglMakeCurrent(window.dc(), context.get()));
    const auto extensionsString =
        procAs<PFNWGLGETEXTENSIONSSTRINGARBPROC>(wglGetProcAddress("wglGetExtensionsStringARB"));
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    // The pointer is still callable after the release; it needs a device context it knows, not a
    // current context.
    EXPECT_STREQ(extensionsString(window.dc()), allExtensions) << "callable without a current context";
    // A null handle and an unknown handle both give null with ERROR_INVALID_HANDLE.
    for (HDC dc : {static_cast<HDC>(nullptr), reinterpret_cast<HDC>(0x1357)}) {
        SetLastError(0);
        EXPECT_EQ(extensionsString(dc), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

}  // namespace
}  // namespace win32_gl_test
