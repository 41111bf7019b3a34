// wglMakeCurrent, wglGetCurrentContext and wglGetCurrentDC. A context is current on at most one thread; a
// failed call leaves the thread's current context as it was.
#include "api_call.h"
#include "egl_display.h"
#include "thread_binding.h"

using namespace win32_gl;

BOOL wglMakeCurrent(HDC deviceContext, HGLRC context) {
    ApiCall call(ApiFunction::wglMakeCurrent);
    if (call.injectedFailure())
        return call.injectedResult<BOOL>(FALSE);
    State& state = call.state();
    // A null context releases whatever is current and succeeds even when nothing was current.
    if (context == nullptr) {
        // As on Windows, the device context is ignored when the context is null.
        releaseCurrentContext(state);
        return TRUE;
    }
    GlContextRecord* record = state.findGlContext(context);
    const WindowRecord* window = state.findWindowOfDc(deviceContext);
    if (record == nullptr || window == nullptr)
        return failWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
    if (window->pixelFormat != record->pixelFormat)
        return failWith<BOOL>(ERROR_INVALID_PIXEL_FORMAT, FALSE);
    const std::thread::id self = std::this_thread::get_id();
    // A context already current on this thread may be made current again, for example on another
    // device context with the same pixel format.
    if (record->owner != std::thread::id() && record->owner != self)
        return failWith<BOOL>(ERROR_BUSY, FALSE);

    const EGLDisplay display = eglDisplay();
    if (!bindOpenGlApi(display))
        return failWith<BOOL>(ERROR_NOT_SUPPORTED, FALSE);
    // EGL is switched before any bookkeeping, so a refusal leaves the binding and every owner
    // unchanged.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, record->egl)) {
        return failWith<BOOL>(win32ErrorForEgl(eglGetError()), FALSE);
    }
    ThreadBinding& binding = threadBinding();
    // eglMakeCurrent has already replaced the previous context in EGL. Only its owner needs
    // clearing, so that another thread can take it.
    if (binding.context != nullptr && binding.context != context) {
        if (GlContextRecord* previous = state.findGlContext(binding.context))
            previous->owner = std::thread::id();
    }
    record->owner = self;
    // wglShareLists checks everCurrent. Nothing here ever clears it.
    record->everCurrent = true;
    binding.context = context;
    binding.deviceContext = deviceContext;
    return TRUE;
}

HGLRC wglGetCurrentContext(void) {
    ApiCall call(ApiFunction::wglGetCurrentContext);
    if (call.injectedFailure())
        return call.injectedResult<HGLRC>(nullptr);
    // Comes from the calling thread's binding, not from the shared records.
    return threadBinding().context;
}

HDC wglGetCurrentDC(void) {
    ApiCall call(ApiFunction::wglGetCurrentDC);
    if (call.injectedFailure())
        return call.injectedResult<HDC>(nullptr);
    return threadBinding().deviceContext;
}
