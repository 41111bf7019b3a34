// Test controls of the Win32/WGL stand-in: make a named call fail, hide a WGL extension, count calls.
// Names are the Win32/WGL function names ("wglMakeCurrent", "wglCreateContextAttribsARB", ...).
#pragma once

#include "windows_gl.h"

// The nth call (1 = the next one) of `function` from now on fails as the real call fails (null/0/FALSE
// result and a last error). Each armed failure fires once. Covers every function of windows_gl.h and the
// two extension functions ("wglGetExtensionsStringARB", "wglCreateContextAttribsARB"); GetLastError and
// SetLastError cannot fail on Windows and are not armed. An unknown name is reported on standard error.
WIN32_GL_API void win32gl_fail_call(const char* function, int nth);
// Hides an extension name from the string that wglGetExtensionsStringARB returns (until reset), as on a
// driver without it: an extension that builds on it goes too ("WGL_ARB_create_context" takes
// "WGL_ARB_create_context_profile" with it), and wglGetProcAddress no longer hands out its function.
// Function addresses fetched before stay usable.
WIN32_GL_API void win32gl_hide_extension(const char* extension);
// Calls of `function` since the last reset (failed calls included).
WIN32_GL_API int win32gl_call_count(const char* function);
// Clears armed failures, hidden extensions and call counts; live windows, classes and contexts stay.
WIN32_GL_API void win32gl_reset_controls(void);
// Live objects, for leak checks: registered classes, windows, device contexts (GetDC calls not yet
// matched by ReleaseDC, also those of windows destroyed since, which can no longer be released), GL contexts.
WIN32_GL_API int win32gl_live_classes(void);
WIN32_GL_API int win32gl_live_windows(void);
WIN32_GL_API int win32gl_live_device_contexts(void);
WIN32_GL_API int win32gl_live_gl_contexts(void);
// The EGL context behind a WGL context handle (EGLContext), for tests that look below the stand-in.
WIN32_GL_API void* win32gl_egl_context(HGLRC context);
