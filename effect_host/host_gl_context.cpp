/*
 * Builds a legacy WGL context on a hidden 8x8 window by registering a window class, creating the
 * window, taking its device context, setting a 32-bit RGBA double-buffered pixel format on it and
 * creating the context from it. Impl takes each handle as soon as it exists, so a throw partway
 * through still lets the Impl destructor release whatever was made. The free functions read or
 * clear the context current on the calling thread, whichever context that is.
 */
#include "effect_host/host_gl_context.h"

#include "effect_host/host_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <win32_gl/windows_gl.h>
#endif

#include <atomic>
#include <string>

namespace Brightloom::EffectHost {

namespace {

// Numbers the window classes so that several HostGlContexts in one process each register a
// distinct class name.
std::atomic<int> nextClassNumber{0};

[[noreturn]] void fail(const char* call) {
    // GetLastError must be read before any other Win32 call, so fail is called straight after the
    // call that failed.
    throw HostError(std::string("host GL context: ") + call + " failed (error " + std::to_string(GetLastError()) + ")");
}

}  // namespace

struct HostGlContext::Impl {
    std::string className;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC context = nullptr;
    bool classRegistered = false;

    // Runs in reverse order of creation, and unsets the context first when it is current on this
    // thread, so the thread is not left with a deleted context.
    ~Impl() {
        if (context) {
            if (wglGetCurrentContext() == context)
                wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context);
        }
        if (deviceContext)
            ReleaseDC(window, deviceContext);
        if (window)
            DestroyWindow(window);
        if (classRegistered)
            UnregisterClassA(className.c_str(), instance);
    }
};

HostGlContext::HostGlContext() : impl_(std::make_unique<Impl>()) {
    Impl& gl = *impl_;
    gl.instance = GetModuleHandleA(nullptr);
    // For example, the third context built in the process gets class "BrightloomStandInHost2".
    gl.className = "BrightloomStandInHost" + std::to_string(nextClassNumber++);

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = gl.instance;
    windowClass.lpszClassName = gl.className.c_str();
    if (!RegisterClassExA(&windowClass))
        fail("RegisterClassExA");
    // Set only after registration succeeded, so the destructor unregisters only a class this
    // object registered.
    gl.classRegistered = true;

    gl.window = CreateWindowExA(0, gl.className.c_str(), "stand-in host", WS_OVERLAPPED, 0, 0, 8, 8, nullptr, nullptr,
                                gl.instance, nullptr);
    if (!gl.window)
        fail("CreateWindowExA");
    gl.deviceContext = GetDC(gl.window);
    if (!gl.deviceContext)
        fail("GetDC");

    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cDepthBits = 24;
    format.cStencilBits = 8;
    format.iLayerType = PFD_MAIN_PLANE;
    // Returns the index of the closest format the device offers, or 0 when none fits; the pixel
    // format must be set before wglCreateContext can use the device context.
    const int chosen = ChoosePixelFormat(gl.deviceContext, &format);
    if (chosen == 0)
        fail("ChoosePixelFormat");
    if (!SetPixelFormat(gl.deviceContext, chosen, &format))
        fail("SetPixelFormat");
    gl.context = wglCreateContext(gl.deviceContext);
    if (!gl.context)
        fail("wglCreateContext");
}

HostGlContext::~HostGlContext() = default;

bool HostGlContext::makeCurrent() { return wglMakeCurrent(impl_->deviceContext, impl_->context) != FALSE; }

CurrentGlContext HostGlContext::handles() const {
    return CurrentGlContext{static_cast<void*>(impl_->context), static_cast<void*>(impl_->deviceContext)};
}

CurrentGlContext currentGlContext() {
    return CurrentGlContext{static_cast<void*>(wglGetCurrentContext()), static_cast<void*>(wglGetCurrentDC())};
}

bool releaseCurrentGlContext() { return wglMakeCurrent(nullptr, nullptr) != FALSE; }

}  // namespace Brightloom::EffectHost
