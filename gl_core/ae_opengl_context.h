// A GL context of the effect's own: a hidden 8 x 8 window under a window class of its own, its device
// context and one WGL context. Without a context to share with it is a root (legacy) context, whose making
// also fetches wglCreateContextAttribsARB; otherwise it is a GL 3.3 context sharing objects with the root.
#pragma once

#include "gl_core/aesdk_opengl_fault.h"
#include "gl_core/namespace.h"
#include "gl_core/win32_platform.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

class AEOpenGLContext {
public:
    // Makes the context and leaves it current on the calling thread and in glbinding, after printing the
    // GL banner. Throws AESDK_OpenGL_Fault (code 1) after releasing whatever it had made.
    explicit AEOpenGLContext(const AEOpenGLContext* shareWith);
    // Releases the current context of the calling thread, then deletes the context, the device context,
    // the window and its class.
    virtual ~AEOpenGLContext();

    AEOpenGLContext(const AEOpenGLContext&) = delete;
    AEOpenGLContext& operator=(const AEOpenGLContext&) = delete;

    // Unloading without global setdown. Elsewhere than on Windows it releases what the destructor releases, but
    // leaves the calling thread's current context alone unless it is this one (it is the host's). On Windows
    // it calls nothing and only forgets the handles: the loader lock is held, and the driver may wait in its
    // context deletion for threads of its own that need that lock to end; the context, the window and its
    // class (whose window procedure is the system's, not ours) stay until the process ends.
    void releaseAtUnload();

    // Makes this context current on the calling thread and switches glbinding to it. False when WGL refuses:
    // then glbinding is left alone, and no GL call may follow, since they would reach another context.
    [[nodiscard]] bool makeCurrent();

    HGLRC glContextHandle() const { return glContext; }
    HDC deviceContextHandle() const { return deviceContext; }
    HWND windowHandle() const { return window; }
    const std::string& windowClass() const { return windowClassName; }

    // Numbers the window classes registered by this copy of the module; never reset while it is loaded.
    static std::atomic<int32_t> windowClassCounter;

private:
    HWND createWindow();
    HGLRC createContext(HDC forDeviceContext, HGLRC shareContext);
    void initBinding();
    void release();
    // With `releaseAnyCurrent` false, the calling thread's current context is released only when it is this one.
    void releaseObjects(bool releaseAnyCurrent);

    HDC deviceContext = nullptr;
    HGLRC glContext = nullptr;
    HWND window = nullptr;
    std::string windowClassName;
    HINSTANCE classInstance = nullptr;  // the module the class was registered with
    bool classRegistered = false;
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
