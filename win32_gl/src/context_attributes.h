// The attribute list of wglCreateContextAttribsARB, checked as WGL checks it and turned into the EGL
// attributes of the same context.
#pragma once

#include "win32_gl/windows_gl.h"

#include <EGL/egl.h>

#include <vector>

namespace win32_gl {

struct ContextRequest {
    int major = 1;
    int minor = 0;
    int profileMask = 0;  // 0: the default, core for 3.2 and later
    int flags = 0;
};

// Reads a 0-terminated attribute list (nullptr: none). Returns ERROR_SUCCESS or the WGL error
// (ERROR_INVALID_VERSION_ARB, ERROR_INVALID_PROFILE_ARB, ERROR_INVALID_PARAMETER).
DWORD readContextAttributes(const int* attributes, ContextRequest& request);
// The EGL attributes (EGL_NONE-terminated) for an EGL_OPENGL_API context. Version 1.0 without flags asks
// for nothing, which is the legacy (compatibility) context wglCreateContext makes.
std::vector<EGLint> eglContextAttributes(const ContextRequest& request);

}  // namespace win32_gl
