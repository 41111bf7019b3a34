/*
 * Keeps one ThreadBinding per thread in thread_local storage, and binds desktop OpenGL as that
 * thread's EGL API, remembering only success so a refusal is retried on the next call.
 * releaseCurrentContext clears EGL's current context and the record's owner. At thread exit the
 * destructor does this under the state lock and then frees EGL's per-thread state.
 */
#include "thread_binding.h"

#include "egl_display.h"

namespace win32_gl {
namespace {
thread_local ThreadBinding binding;
}

ThreadBinding& threadBinding() { return binding; }

bool bindOpenGlApi(EGLDisplay display) {
    if (display == EGL_NO_DISPLAY)
        return false;
    if (!binding.openGlApiBound)
        binding.openGlApiBound = eglBindAPI(EGL_OPENGL_API) == EGL_TRUE;
    return binding.openGlApiBound;
}

void releaseCurrentContext(State& state) {
    if (binding.context == nullptr)
        return;
    eglMakeCurrent(eglDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (GlContextRecord* record = state.findGlContext(binding.context))
        record->owner = std::thread::id();
    binding.context = nullptr;
    binding.deviceContext = nullptr;
}

ThreadBinding::~ThreadBinding() {
    if (!openGlApiBound)
        return;  // this thread never touched EGL
    State& shared = state();
    std::lock_guard<std::mutex> lock(shared.mutex);
    releaseCurrentContext(shared);
    eglReleaseThread();
}

}  // namespace win32_gl
