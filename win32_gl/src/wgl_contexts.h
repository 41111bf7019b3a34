// Making and deleting WGL contexts over EGL contexts, and sharing objects between them.
#pragma once

#include "win32_gl/windows_gl.h"

namespace win32_gl {

// wglCreateContextAttribsARB, reached only through wglGetProcAddress as on Windows.
HGLRC createContextAttribsArb(HDC deviceContext, HGLRC shareContext, const int* attributes);

}  // namespace win32_gl
