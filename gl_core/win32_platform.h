// The one place where the GL core picks up the Windows user/GDI and WGL API: the system's own headers on
// Windows, our stand-in elsewhere. Also declares the two WGL extension functions that the core fetches at
// run time and the context attributes it passes to them.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <win32_gl/windows_gl.h>
#endif

#ifndef WGL_CONTEXT_MAJOR_VERSION_ARB
#define WGL_CONTEXT_MAJOR_VERSION_ARB 0x2091
#endif
#ifndef WGL_CONTEXT_MINOR_VERSION_ARB
#define WGL_CONTEXT_MINOR_VERSION_ARB 0x2092
#endif

namespace Brightloom {

// wglGetExtensionsStringARB: the WGL extension names that the driver offers for a device context.
using BLWglGetExtensionsStringARB = const char*(WINAPI*)(HDC deviceContext);
// wglCreateContextAttribsARB: a versioned context, optionally sharing objects, from a zero-ended attribute list.
using BLWglCreateContextAttribsARB = HGLRC(WINAPI*)(HDC deviceContext, HGLRC shareContext, const int* attributes);

}  // namespace Brightloom
