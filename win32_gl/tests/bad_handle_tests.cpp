// Handles the stand-in did not make, or has already destroyed, are refused with ERROR_INVALID_HANDLE and
// never followed.
#include "wgl_test_support.h"

#include <functional>
#include <memory>

namespace win32_gl_test {
namespace {

// One handle of each kind, fed to every case below.
struct Handles {
    HWND window;
    HDC dc;
    HGLRC context;
};

struct BadHandleCase {
    const char* what;
    // Each case's call returns true when the call failed.
    std::function<bool(const Handles&)> call;  // true when the call failed
};

using BadHandles = Win32GlTest;

// Every case runs against three handle sets (stale, forged and swapped), making 27 calls. Each
// must fail with ERROR_INVALID_HANDLE.
TEST_F(BadHandles, AreRefusedByEveryFunction) {
    // Made and destroyed, so these handles once were ours.
    Handles stale{};
    {
        TestWindow window;
        // The context is deleted explicitly and the window goes when the block ends, so all three
        // handles are stale afterwards.
        stale = {window.window(), window.dc(), wglCreateContext(window.dc())};
        wglDeleteContext(stale.context);
    }
    TestWindow live;
    // The same arbitrary value serves as all three kinds.
    const Handles forged{reinterpret_cast<HWND>(0xDEAD0), reinterpret_cast<HDC>(0xDEAD0),
                         reinterpret_cast<HGLRC>(0xDEAD0)};
    // A live handle of one kind passed as another kind.
    const Handles swapped{reinterpret_cast<HWND>(live.dc()), reinterpret_cast<HDC>(live.window()),
                          reinterpret_cast<HGLRC>(live.dc())};
    const PIXELFORMATDESCRIPTOR descriptor = glPixelFormatDescriptor();

    // wglMakeCurrent gets the live device context, so only its context argument is bad.
    // wglShareLists gets the bad context twice, so it passes only if the handle check comes before
    // the same-handle check.
    const BadHandleCase cases[] = {
        {"DestroyWindow", [](const Handles& h) { return !DestroyWindow(h.window); }},
        {"GetDC", [](const Handles& h) { return GetDC(h.window) == nullptr; }},
        {"ReleaseDC", [](const Handles& h) { return ReleaseDC(h.window, h.dc) == 0; }},
        {"ChoosePixelFormat", [&](const Handles& h) { return ChoosePixelFormat(h.dc, &descriptor) == 0; }},
        {"SetPixelFormat", [&](const Handles& h) { return !SetPixelFormat(h.dc, 1, &descriptor); }},
        {"wglCreateContext", [](const Handles& h) { return wglCreateContext(h.dc) == nullptr; }},
        {"wglDeleteContext", [](const Handles& h) { return !wglDeleteContext(h.context); }},
        {"wglMakeCurrent with a bad context", [&](const Handles& h) { return !wglMakeCurrent(live.dc(), h.context); }},
        {"wglShareLists", [](const Handles& h) { return !wglShareLists(h.context, h.context); }},
    };
    for (const auto& handles : {stale, forged, swapped}) {
        for (const BadHandleCase& c : cases) {
            // The error is cleared before each call, so a leftover ERROR_INVALID_HANDLE from an
            // earlier case cannot satisfy the check.
            SetLastError(0);
            EXPECT_TRUE(c.call(handles)) << c.what;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.what;
        }
    }
    // None of the refused calls may leave a context current.
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

// Each null handle must set ERROR_INVALID_HANDLE, not just return failure.
TEST_F(BadHandles, NullHandlesAreRefusedWhereWindowsRefusesThem) {
    SetLastError(0);
    EXPECT_EQ(GetDC(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_EQ(ReleaseDC(nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(wglDeleteContext(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
}  // namespace win32_gl_test
