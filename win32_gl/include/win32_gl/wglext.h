// Names of the WGL extensions that create versioned contexts (WGL_ARB_create_context,
// WGL_ARB_create_context_profile, WGL_ARB_extensions_string). On Windows they come from the driver's
// extension header, not from windows.h, so they are kept apart here too. Both functions are reached only
// through wglGetProcAddress while a context is current.
#pragma once

#include "windows_gl.h"

#ifndef WGL_CONTEXT_MAJOR_VERSION_ARB
#define WGL_CONTEXT_MAJOR_VERSION_ARB 0x2091
#define WGL_CONTEXT_MINOR_VERSION_ARB 0x2092
#define WGL_CONTEXT_LAYER_PLANE_ARB 0x2093
#define WGL_CONTEXT_FLAGS_ARB 0x2094
#define WGL_CONTEXT_DEBUG_BIT_ARB 0x0001
#define WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB 0x0002
#define ERROR_INVALID_VERSION_ARB 0x2095
#endif

#ifndef WGL_CONTEXT_PROFILE_MASK_ARB
#define WGL_CONTEXT_PROFILE_MASK_ARB 0x9126
#define WGL_CONTEXT_CORE_PROFILE_BIT_ARB 0x00000001
#define WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB 0x00000002
#define ERROR_INVALID_PROFILE_ARB 0x2096
#endif

typedef const char* (*PFNWGLGETEXTENSIONSSTRINGARBPROC)(HDC deviceContext);
typedef HGLRC (*PFNWGLCREATECONTEXTATTRIBSARBPROC)(HDC deviceContext, HGLRC shareContext, const int* attribList);
