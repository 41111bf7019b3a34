// wglCreateContext, wglCreateContextAttribsARB, wglDeleteContext and wglShareLists. EGL fixes a context's
// share group when the context is made, so wglShareLists makes the EGL context again inside the share
// group and keeps the WGL handle; that is possible only while the context has never been current.
#include "wgl_contexts.h"

#include "api_call.h"
#include "context_attributes.h"
#include "egl_display.h"
#include "pixel_formats.h"
#include "thread_binding.h"

namespace win32_gl {
namespace {

// True when any context other than `context` is in `shareGroup`. wglShareLists uses it to refuse
// moving a target whose group still holds other contexts.
bool sharesWithOthers(const State& state, HandleValue context, int shareGroup) {
    for (const auto& entry : state.glContexts) {
        if (entry.first != context && entry.second.shareGroup == shareGroup)
            return true;
    }
    return false;
}

// Makes the EGL context for `request` on `deviceContext`'s pixel format. The caller holds the lock.
HGLRC createGlContext(State& state, HDC deviceContext, HGLRC shareContext, const ContextRequest& request) {
    // Checks run in order (device context, pixel format, share handle, context cap, API binding),
    // so the first fault found decides the error. Nothing is created until every check passes.
    const WindowRecord* window = state.findWindowOfDc(deviceContext);
    if (window == nullptr)
        return failWith<HGLRC>(ERROR_INVALID_HANDLE, nullptr);
    if (!pixelFormatSupportsOpenGl(window->pixelFormat)) {
        return failWith<HGLRC>(ERROR_INVALID_PIXEL_FORMAT, nullptr);
    }
    const GlContextRecord* share = nullptr;
    if (shareContext != nullptr) {
        share = state.findGlContext(shareContext);
        // An unknown share handle gives ERROR_INVALID_OPERATION, not ERROR_INVALID_HANDLE.
        if (share == nullptr)
            return failWith<HGLRC>(ERROR_INVALID_OPERATION, nullptr);
    }
    if (state.glContexts.size() >= maxGlContexts)
        return failWith<HGLRC>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    const EGLDisplay display = eglDisplay();
    if (!bindOpenGlApi(display))
        return failWith<HGLRC>(ERROR_NOT_SUPPORTED, nullptr);

    GlContextRecord record;
    // The attribute list is stored in the record because wglShareLists remakes the EGL context
    // with the same attributes.
    record.eglAttributes = eglContextAttributes(request);
    record.egl = eglCreateContext(display, eglContextConfig(), share != nullptr ? share->egl : EGL_NO_CONTEXT,
                                  record.eglAttributes.data());
    if (record.egl == EGL_NO_CONTEXT)
        return failWith<HGLRC>(win32ErrorForEgl(eglGetError()), nullptr);
    record.pixelFormat = window->pixelFormat;
    // A context without a share partner opens a new group number; one made with a share context
    // joins that context's group. For example, sharing with a context in group 4 gives group 4.
    record.shareGroup = share != nullptr ? share->shareGroup : state.nextShareGroup++;
    // The handle is taken only after EGL has succeeded, so a failed create adds no record.
    const HandleValue context = state.newHandle();
    state.glContexts.emplace(context, std::move(record));
    return toHandle<HGLRC>(context);
}

}  // namespace

HGLRC createContextAttribsArb(HDC deviceContext, HGLRC shareContext, const int* attributes) {
    ApiCall call(ApiFunction::wglCreateContextAttribsARB);
    if (call.injectedFailure())
        return call.injectedResult<HGLRC>(nullptr);
    ContextRequest request;
    // The list is parsed before any handle is looked at, so a bad list reports its attribute error
    // even when the device context is also bad.
    const DWORD error = readContextAttributes(attributes, request);
    if (error != ERROR_SUCCESS)
        return failWith<HGLRC>(error, nullptr);
    return createGlContext(call.state(), deviceContext, shareContext, request);
}

}  // namespace win32_gl

using namespace win32_gl;

HGLRC wglCreateContext(HDC deviceContext) {
    ApiCall call(ApiFunction::wglCreateContext);
    if (call.injectedFailure())
        return call.injectedResult<HGLRC>(nullptr);
    // The legacy call passes a default ContextRequest and no share context.
    return createGlContext(call.state(), deviceContext, nullptr, ContextRequest());
}

BOOL wglDeleteContext(HGLRC context) {
    ApiCall call(ApiFunction::wglDeleteContext);
    if (call.injectedFailure())
        return call.injectedResult<BOOL>(FALSE);
    State& state = call.state();
    GlContextRecord* record = state.findGlContext(context);
    if (record == nullptr)
        return failWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
    // A context current on another thread cannot be deleted. One current on this thread is
    // released first, so the thread binding never names a destroyed context.
    if (record->owner != std::thread::id()) {
        if (record->owner != std::this_thread::get_id())
            return failWith<BOOL>(ERROR_BUSY, FALSE);
        releaseCurrentContext(state);  // deleting the thread's own current context leaves none current
    }
    // The EGL context is destroyed before erase because `record` points into the map, and erasing
    // first would leave it dangling.
    eglDestroyContext(eglDisplay(), record->egl);
    state.glContexts.erase(handleValue(context));
    return TRUE;
}

BOOL wglShareLists(HGLRC shareWith, HGLRC context) {
    ApiCall call(ApiFunction::wglShareLists);
    if (call.injectedFailure())
        return call.injectedResult<BOOL>(FALSE);
    State& state = call.state();
    const GlContextRecord* source = state.findGlContext(shareWith);
    GlContextRecord* target = state.findGlContext(context);
    if (source == nullptr || target == nullptr)
        return failWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
    // Passing one handle twice is refused. An already shared pair then succeeds at once, even if
    // the target is busy or has been current.
    if (source == target)
        return failWith<BOOL>(ERROR_INVALID_OPERATION, FALSE);
    if (target->shareGroup == source->shareGroup)
        return TRUE;  // shares already
    // The target may not be current on any thread, the calling one included.
    if (target->owner != std::thread::id())
        return failWith<BOOL>(ERROR_BUSY, FALSE);
    // A context that has been current may hold objects of its own, which sharing would lose.
    if (target->everCurrent)
        return failWith<BOOL>(ERROR_INVALID_OPERATION, FALSE);
    if (sharesWithOthers(state, handleValue(context), target->shareGroup)) {
        return failWith<BOOL>(ERROR_INVALID_OPERATION, FALSE);
    }
    // EGL contexts share only within one config, and both contexts' pixel formats must match.
    if (target->pixelFormat != source->pixelFormat)
        return failWith<BOOL>(ERROR_INVALID_PIXEL_FORMAT, FALSE);

    const EGLDisplay display = eglDisplay();
    if (!bindOpenGlApi(display))
        return failWith<BOOL>(ERROR_NOT_SUPPORTED, FALSE);
    // The replacement is made before the old EGL context is destroyed, so a failure here leaves
    // the target with its working context and group.
    const EGLContext shared = eglCreateContext(display, eglContextConfig(), source->egl, target->eglAttributes.data());
    if (shared == EGL_NO_CONTEXT)
        return failWith<BOOL>(win32ErrorForEgl(eglGetError()), FALSE);
    eglDestroyContext(display, target->egl);
    target->egl = shared;
    target->shareGroup = source->shareGroup;
    return TRUE;
}
