#include "api_function.h"

#include "win32_gl/wglext.h"

#include <cstring>

namespace win32_gl {
namespace {

// In the order of ApiFunction. The errors are those the real calls leave when they fail for a reason the
// caller cannot see (no memory, a busy context, a format the driver refuses).
const ApiFunctionInfo functionTable[apiFunctionCount] = {
    {"RegisterClassExA", true, ERROR_NOT_ENOUGH_MEMORY},
    {"UnregisterClassA", true, ERROR_CLASS_HAS_WINDOWS},
    {"CreateWindowExA", true, ERROR_NOT_ENOUGH_MEMORY},
    {"DestroyWindow", true, ERROR_INVALID_HANDLE},
    {"GetDC", true, ERROR_INVALID_HANDLE},
    {"ReleaseDC", true, ERROR_INVALID_HANDLE},
    {"LoadCursorA", true, ERROR_RESOURCE_NAME_NOT_FOUND},
    {"DefWindowProcA", true, 0},
    {"GetModuleHandleA", true, ERROR_MOD_NOT_FOUND},
    {"GetLastError", false, 0},
    {"SetLastError", false, 0},
    {"GetStockObject", true, ERROR_INVALID_PARAMETER},
    {"ChoosePixelFormat", true, ERROR_INVALID_PIXEL_FORMAT},
    {"SetPixelFormat", true, ERROR_INVALID_PIXEL_FORMAT},
    {"wglCreateContext", true, ERROR_INVALID_PIXEL_FORMAT},
    {"wglCreateContextAttribsARB", true, ERROR_INVALID_VERSION_ARB},
    {"wglDeleteContext", true, ERROR_INVALID_HANDLE},
    {"wglMakeCurrent", true, ERROR_BUSY},
    {"wglGetCurrentContext", true, 0},
    {"wglGetCurrentDC", true, 0},
    {"wglGetProcAddress", true, ERROR_PROC_NOT_FOUND},
    {"wglShareLists", true, ERROR_BUSY},
    {"wglGetExtensionsStringARB", true, ERROR_INVALID_HANDLE},
};

}  // namespace

const ApiFunctionInfo& apiFunctionInfo(ApiFunction function) {
    return functionTable[static_cast<std::size_t>(function)];
}

bool findApiFunction(const char* name, ApiFunction& function) {
    if (name == nullptr)
        return false;
    for (std::size_t i = 0; i < apiFunctionCount; ++i) {
        if (std::strcmp(functionTable[i].name, name) == 0) {
            function = static_cast<ApiFunction>(i);
            return true;
        }
    }
    return false;
}

}  // namespace win32_gl
