// The process's EGL display: Mesa's surfaceless platform, initialised once. Contexts are made without a
// config and made current without surfaces; GL draws only into framebuffer objects.
#pragma once

#include "win32_gl/windows_gl.h"

#include <EGL/egl.h>

namespace win32_gl {

// The display, or EGL_NO_DISPLAY when the platform cannot give surfaceless desktop-GL contexts (the
// reason is printed once to standard error).
EGLDisplay eglDisplay();
// The config contexts are made with: EGL_NO_CONFIG_KHR where the display allows it.
EGLConfig eglContextConfig();
// The Win32 error for the EGL error of a failed context call.
DWORD win32ErrorForEgl(EGLint eglError);

}  // namespace win32_gl
