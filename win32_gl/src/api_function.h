// The functions of the stand-in, as values: each call is counted under its name and may be made to fail
// the way the real function fails.
#pragma once

#include "win32_gl/windows_gl.h"

#include <cstddef>

namespace win32_gl {

enum class ApiFunction {
    RegisterClassExA,
    UnregisterClassA,
    CreateWindowExA,
    DestroyWindow,
    GetDC,
    ReleaseDC,
    LoadCursorA,
    DefWindowProcA,
    GetModuleHandleA,
    GetLastError,
    SetLastError,
    GetStockObject,
    ChoosePixelFormat,
    SetPixelFormat,
    wglCreateContext,
    wglCreateContextAttribsARB,
    wglDeleteContext,
    wglMakeCurrent,
    wglGetCurrentContext,
    wglGetCurrentDC,
    wglGetProcAddress,
    wglShareLists,
    wglGetExtensionsStringARB,
};

constexpr std::size_t apiFunctionCount = static_cast<std::size_t>(ApiFunction::wglGetExtensionsStringARB) + 1;

struct ApiFunctionInfo {
    const char* name;
    bool canFail;        // GetLastError and SetLastError cannot fail on Windows
    DWORD failureError;  // the last error an injected failure leaves; 0 leaves it unchanged
};

const ApiFunctionInfo& apiFunctionInfo(ApiFunction function);
// Looks a function up by its Win32/WGL name; false for a name the stand-in does not implement.
bool findApiFunction(const char* name, ApiFunction& function);

}  // namespace win32_gl
