#include "gl_core/ae_opengl_context.h"

#include <glbinding/Binding.h>
#include <glbinding/ContextInfo.h>
#include <glbinding/Meta.h>
#include <glbinding/Version.h>
#include <glbinding/gl/gl.h>

#include <cstring>
#include <iostream>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

std::atomic<int32_t> AEOpenGLContext::windowClassCounter{0};

namespace {

// Fetched while a root is made, used by every shared context made after it.
std::atomic<BLWglGetExtensionsStringARB> storedGetExtensionsString{nullptr};
std::atomic<BLWglCreateContextAttribsARB> storedCreateContextAttribs{nullptr};

// Names tried for a window class before giving up; each unload without setdown leaves a few names taken.
constexpr int kClassNameAttempts = 4096;

[[noreturn]] void fail() { throw AESDK_OpenGL_Fault(1); }

void noteLastError() { static_cast<void>(GetLastError()); }

// wglGetProcAddress returns a generic function pointer; going through void(*)() keeps the cast warning-free.
template <typename Function>
Function procAs(PROC address) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

glbinding::ContextHandle bindingHandle(HGLRC context) {
    return static_cast<glbinding::ContextHandle>(reinterpret_cast<std::uintptr_t>(context));
}

// Deletes a context that a failed creation step had made, releasing it first if it became current.
void discardContext(HGLRC context) {
    if (!context)
        return;
    if (wglGetCurrentContext() == context && !wglMakeCurrent(nullptr, nullptr))
        noteLastError();
    if (!wglDeleteContext(context))
        noteLastError();
}

HGLRC createRootContext(HDC deviceContext) {
    HGLRC context = wglCreateContext(deviceContext);
    if (!wglMakeCurrent(deviceContext, context)) {
        noteLastError();
        discardContext(context);
        fail();
    }
    const auto getExtensionsString =
        procAs<BLWglGetExtensionsStringARB>(wglGetProcAddress("wglGetExtensionsStringARB"));
    storedGetExtensionsString = getExtensionsString;
    if (!getExtensionsString) {
        discardContext(context);
        fail();
    }
    const char* extensions = getExtensionsString(deviceContext);
    if (extensions && std::strstr(extensions, "WGL_ARB_create_context")) {
        storedCreateContextAttribs =
            procAs<BLWglCreateContextAttribsARB>(wglGetProcAddress("wglCreateContextAttribsARB"));
    }
    // Without the extension an address fetched by an earlier root still serves.
    if (!storedCreateContextAttribs.load()) {
        discardContext(context);
        fail();
    }
    return context;
}

HGLRC createSharedContext(HDC deviceContext, HGLRC shareContext) {
    const int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 3, 0};
    const BLWglCreateContextAttribsARB createContextAttribs = storedCreateContextAttribs.load();
    HGLRC context = createContextAttribs ? createContextAttribs(deviceContext, nullptr, attributes) : nullptr;
    if (!context)
        fail();
    // WGL refuses to share into a context that has already been current, so share before making it current.
    if (!wglShareLists(shareContext, context)) {
        discardContext(context);
        fail();
    }
    if (!wglMakeCurrent(deviceContext, context)) {
        noteLastError();
        discardContext(context);
        fail();
    }
    return context;
}

std::string versionText(const glbinding::Version& version) {
    if (version.majorVersion() == 0 && version.minorVersion() == 0)
        return "-.-";
    return std::to_string(version.majorVersion()) + "." + std::to_string(version.minorVersion());
}

std::string glText(gl::GLenum name) {
    const gl::GLubyte* text = gl::glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace

AEOpenGLContext::AEOpenGLContext(const AEOpenGLContext* shareWith)
    : windowClassName(std::to_string(reinterpret_cast<std::uintptr_t>(this))) {
    try {
        window = createWindow();
        deviceContext = GetDC(window);
        glContext = createContext(deviceContext, shareWith ? shareWith->glContext : nullptr);
        wglMakeCurrent(deviceContext, glContext);
        initBinding();
    } catch (...) {
        release();
        throw;
    }
}

AEOpenGLContext::~AEOpenGLContext() { release(); }

bool AEOpenGLContext::makeCurrent() {
    if (wglMakeCurrent(deviceContext, glContext) == FALSE) {
        return false;
    }
    glbinding::Binding::useContext(bindingHandle(wglGetCurrentContext()));
    return true;
}

HWND AEOpenGLContext::createWindow() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW, in its ANSI form
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));

    // Classes of a copy of this module that was unloaded without global setdown stay registered (see
    // releaseAtUnload), and the counter of a copy loaded again starts from 0: a name already taken that way is
    // passed over for the next number.
    const std::string addressPart = windowClassName;
    for (int attempt = 1;; ++attempt) {
        // Read and increment are separate steps: two constructors at once may read the same counter, but their
        // names still differ by the address part.
        const int32_t counter = windowClassCounter.load();
        windowClassCounter.fetch_add(1);
        windowClassName = "AEOpenGL_Win_Class" + addressPart + "_" + std::to_string(counter);
        windowClass.lpszClassName = windowClassName.c_str();
        if (RegisterClassExA(&windowClass) != 0)
            break;
        if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS || attempt == kClassNameAttempts)
            fail();
    }
    classInstance = windowClass.hInstance;
    classRegistered = true;

    HWND made = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, windowClassName.c_str(), "OpenGL-using FBOs in AE",
                                WS_OVERLAPPED, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    if (!made)
        fail();
    return made;
}

HGLRC AEOpenGLContext::createContext(HDC forDeviceContext, HGLRC shareContext) {
    PIXELFORMATDESCRIPTOR descriptor;
    std::memset(&descriptor, 0, sizeof descriptor);
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;  // off-screen use only: no double buffer
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 8;
    descriptor.iLayerType = PFD_MAIN_PLANE;

    const int format = ChoosePixelFormat(forDeviceContext, &descriptor);
    if (format == 0)
        fail();
    if (!SetPixelFormat(forDeviceContext, format, &descriptor))
        fail();
    return shareContext ? createSharedContext(forDeviceContext, shareContext) : createRootContext(forDeviceContext);
}

void AEOpenGLContext::initBinding() {
    const glbinding::ContextHandle handle = bindingHandle(glContext);
    glbinding::Binding::initialize(handle, true, false);
    // glbinding skips a handle it already knows (a new context at a freed context's address) without
    // switching to it, so switch explicitly.
    glbinding::Binding::useContext(handle);

    std::cout << std::endl
              << "OpenGL Version:  " << versionText(glbinding::ContextInfo::version()) << std::endl
              << "OpenGL Vendor:   " << glText(gl::GL_VENDOR) << std::endl
              << "OpenGL Renderer: " << glText(gl::GL_RENDERER) << std::endl
              << "OpenGL Revision: " << glbinding::Meta::glRevision() << " (gl.xml)" << std::endl
              << std::endl;
}

void AEOpenGLContext::releaseAtUnload() {
#ifdef _WIN32
    glContext = nullptr;
    deviceContext = nullptr;
    window = nullptr;
    classRegistered = false;
#else
    releaseObjects(false);
#endif
}

// Shared by the destructor and by a constructor that fails: each step undoes only what was made.
void AEOpenGLContext::release() { releaseObjects(true); }

void AEOpenGLContext::releaseObjects(bool releaseAnyCurrent) {
    if (glContext) {
        if ((releaseAnyCurrent || wglGetCurrentContext() == glContext) && !wglMakeCurrent(nullptr, nullptr)) {
            noteLastError();
        }
        if (!wglDeleteContext(glContext))
            noteLastError();
        glContext = nullptr;
    }
    if (deviceContext) {
        ReleaseDC(window, deviceContext);
        deviceContext = nullptr;
    }
    // A class whose window still exists cannot be unregistered, so the window goes first.
    if (window) {
        if (!DestroyWindow(window))
            noteLastError();
        window = nullptr;
    }
    if (classRegistered) {
        UnregisterClassA(windowClassName.c_str(), classInstance);
        classRegistered = false;
    }
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
