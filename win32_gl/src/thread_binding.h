// What each thread has bound: its current WGL context and device context, and whether EGL's API for the
// thread is desktop OpenGL. EGL keeps the bound API per thread, so every thread binds it before its first
// context call. A thread that ends with a context current gives it up, so another thread can take it.
#pragma once

#include "state.h"

namespace win32_gl {

struct ThreadBinding {
    HGLRC context = nullptr;
    HDC deviceContext = nullptr;
    bool openGlApiBound = false;

    ThreadBinding() = default;
    ThreadBinding(const ThreadBinding&) = delete;
    ThreadBinding& operator=(const ThreadBinding&) = delete;
    ~ThreadBinding();
};

ThreadBinding& threadBinding();
// Binds desktop OpenGL as the calling thread's EGL API; false if EGL refuses.
bool bindOpenGlApi(EGLDisplay display);
// Makes no context current on the calling thread. The caller holds the state lock.
void releaseCurrentContext(State& state);

}  // namespace win32_gl
