// Saves the WGL context (and device context) current when a command starts and puts it back exactly once:
// by an explicit restore() or, at the latest, when the guard leaves scope, also during unwinding.
#pragma once

#include "gl_core/namespace.h"
#include "gl_core/win32_platform.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

class CurrentContextGuard {
public:
    CurrentContextGuard();
    ~CurrentContextGuard();

    CurrentContextGuard(const CurrentContextGuard&) = delete;
    CurrentContextGuard& operator=(const CurrentContextGuard&) = delete;

    // Makes the saved pair current again unless it still is; a failure is only noted, never thrown.
    void restore() noexcept;

private:
    bool restored;
    HDC savedDC;
    HGLRC savedRC;
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
