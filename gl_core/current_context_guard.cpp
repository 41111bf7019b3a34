/*
 * Captures the current WGL context and device context at construction; restore, called explicitly
 * or by the destructor, makes them current again at most once.
 */
#include "gl_core/current_context_guard.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

CurrentContextGuard::CurrentContextGuard() : restored(false), savedDC(nullptr), savedRC(nullptr) {
    savedRC = wglGetCurrentContext();
    savedDC = wglGetCurrentDC();
}

CurrentContextGuard::~CurrentContextGuard() { restore(); }

void CurrentContextGuard::restore() noexcept {
    if (restored)
        return;
    if (wglGetCurrentContext() != savedRC || wglGetCurrentDC() != savedDC) {
        if (!wglMakeCurrent(savedDC, savedRC))
            static_cast<void>(GetLastError());
    }
    // Set even after a failed make-current, so the destructor never tries again.
    restored = true;
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
