// Pixel formats: chosen from a descriptor, set once per window, and required by every GL context.
#include "wgl_test_support.h"

namespace win32_gl_test {
namespace {

using PixelFormats = Win32GlTest;

TEST_F(PixelFormats, ChoiceFollowsTheDescriptor) {
    // A window built with -1 has no pixel format set, so these tests choose and set formats from
    // nothing.
    TestWindow window(-1);
    const PIXELFORMATDESCRIPTOR single = glPixelFormatDescriptor();
    const PIXELFORMATDESCRIPTOR doubled = doubleBufferedDescriptor();

    const int singleFormat = ChoosePixelFormat(window.dc(), &single);
    const int doubleFormat = ChoosePixelFormat(window.dc(), &doubled);
    EXPECT_GT(singleFormat, 0);
    EXPECT_GT(doubleFormat, 0);
    // Single and double buffering give different format numbers, and choosing again with the same
    // descriptor gives the same number.
    EXPECT_NE(singleFormat, doubleFormat);
    EXPECT_EQ(ChoosePixelFormat(window.dc(), &single), singleFormat);
}

TEST_F(PixelFormats, ChoiceRefusesBadArguments) {
    TestWindow window(-1);
    PIXELFORMATDESCRIPTOR wrongSize = glPixelFormatDescriptor();
    // nSize and nVersion are moved away from the values glPixelFormatDescriptor sets, and each
    // change alone makes the choice fail.
    wrongSize.nSize = 36;
    PIXELFORMATDESCRIPTOR wrongVersion = glPixelFormatDescriptor();
    wrongVersion.nVersion = 2;
    const PIXELFORMATDESCRIPTOR good = glPixelFormatDescriptor();
    struct Case {
        const char* what;
        HDC dc;
        const PIXELFORMATDESCRIPTOR* descriptor;
        DWORD error;
    };
    const Case cases[] = {
        {"null descriptor", window.dc(), nullptr, ERROR_INVALID_PARAMETER},
        {"wrong nSize", window.dc(), &wrongSize, ERROR_INVALID_PARAMETER},
        {"wrong nVersion", window.dc(), &wrongVersion, ERROR_INVALID_PARAMETER},
        {"null device context", nullptr, &good, ERROR_INVALID_HANDLE},
        {"window handle as device context", reinterpret_cast<HDC>(window.window()), &good, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        // ChoosePixelFormat reports failure with 0, since format numbers start at 1.
        EXPECT_EQ(ChoosePixelFormat(c.dc, c.descriptor), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

TEST_F(PixelFormats, AWindowTakesOneFormatOnly) {
    TestWindow window(-1);
    const PIXELFORMATDESCRIPTOR single = glPixelFormatDescriptor();
    const PIXELFORMATDESCRIPTOR doubled = doubleBufferedDescriptor();
    const int format = ChoosePixelFormat(window.dc(), &single);
    const int other = ChoosePixelFormat(window.dc(), &doubled);

    // 0, -1 and 999 are each refused while no format is set yet.
    for (int outOfRange : {0, -1, 999}) {
        SetLastError(0);
        EXPECT_FALSE(SetPixelFormat(window.dc(), outOfRange, &single)) << outOfRange;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PIXEL_FORMAT)) << outOfRange;
    }
    // A window's format can be set once: setting the same number again succeeds, but a different
    // one fails with ERROR_INVALID_PIXEL_FORMAT.
    EXPECT_TRUE(SetPixelFormat(window.dc(), format, &single));
    EXPECT_TRUE(SetPixelFormat(window.dc(), format, &single)) << "the same format again is accepted";
    SetLastError(0);
    EXPECT_FALSE(SetPixelFormat(window.dc(), other, &doubled));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PIXEL_FORMAT));
}

TEST_F(PixelFormats, ContextsNeedAGlFormat) {
    TestWindow noFormat(-1);
    PIXELFORMATDESCRIPTOR gdiOnly = glPixelFormatDescriptor();
    // Only bitmap drawing and GDI support, without PFD_SUPPORT_OPENGL, so the format chosen for it
    // is not a GL format.
    gdiOnly.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI;
    TestWindow gdiWindow(-1);
    ASSERT_TRUE(SetPixelFormat(gdiWindow.dc(), ChoosePixelFormat(gdiWindow.dc(), &gdiOnly), &gdiOnly));

    // A window with no format and a window with a non-GL format both refuse legacy and versioned
    // context creation with ERROR_INVALID_PIXEL_FORMAT.
    for (HDC dc : {noFormat.dc(), gdiWindow.dc()}) {
        SetLastError(0);
        EXPECT_EQ(wglCreateContext(dc), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PIXEL_FORMAT));
        SetLastError(0);
        EXPECT_EQ(
            createVersionedContext(dc, nullptr, {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 3}),
            nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PIXEL_FORMAT));
    }
}

TEST_F(PixelFormats, MakeCurrentNeedsTheContextsFormat) {
    // Windows built without an argument share one format that accepts contexts; otherFormat gets
    // the double-buffered format instead.
    TestWindow window;
    const PIXELFORMATDESCRIPTOR doubled = doubleBufferedDescriptor();
    TestWindow otherFormat(-1);
    ASSERT_TRUE(SetPixelFormat(otherFormat.dc(), ChoosePixelFormat(otherFormat.dc(), &doubled), &doubled));
    TestWindow sameFormat;
    TestContext context(wglCreateContext(window.dc()));
    ASSERT_TRUE(context);

    SetLastError(0);
    // Making the context current on a window of another format fails and leaves nothing current.
    EXPECT_FALSE(wglMakeCurrent(otherFormat.dc(), context.get()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PIXEL_FORMAT));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    // Another window with the same format does.
    EXPECT_TRUE(wglMakeCurrent(sameFormat.dc(), context.get()));
    EXPECT_EQ(wglGetCurrentDC(), sameFormat.dc());
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

}  // namespace
}  // namespace win32_gl_test
