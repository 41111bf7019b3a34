// wglGetProcAddress and the WGL extension string. As on Windows, extension functions are handed out only
// while a context is current on the calling thread, and not at all for an extension the driver lacks
// (here: one a test has hidden). GL functions resolve through EGL.
#include "api_call.h"
#include "thread_binding.h"
#include "wgl_contexts.h"

#include "win32_gl/wglext.h"

#include <cstring>
#include <iterator>
#include <set>
#include <string>

namespace win32_gl {
namespace {

struct WglExtension {
    const char* name;
    const char* requires;  // an extension this one builds on: hidden with it
};

const WglExtension extensions[] = {
    {"WGL_ARB_create_context", nullptr},
    {"WGL_ARB_create_context_profile", "WGL_ARB_create_context"},
    {"WGL_ARB_extensions_string", nullptr},
};

bool extensionOffered(const CallControls& controls, const char* name) {
    for (const WglExtension& extension : extensions) {
        if (std::strcmp(extension.name, name) != 0)
            continue;
        if (controls.extensionHidden(extension.name))
            return false;
        return extension.requires == nullptr || extensionOffered(controls, extension.requires);
    }
    return false;
}

// The string for the extensions offered now. Strings are kept for the life of the process (at most one
// per subset of the table), so a pointer handed out stays valid whatever is hidden later.
const char* extensionString(const CallControls& controls) {
    static auto* const strings = new std::set<std::string>();
    std::string text;
    for (const WglExtension& extension : extensions) {
        if (!extensionOffered(controls, extension.name))
            continue;
        if (!text.empty())
            text += ' ';
        text += extension.name;
    }
    return strings->insert(text).first->c_str();
}

const char* getExtensionsStringArb(HDC deviceContext) {
    ApiCall call(ApiFunction::wglGetExtensionsStringARB);
    if (call.injectedFailure())
        return call.injectedResult<const char*>(nullptr);
    if (call.state().findWindowOfDc(deviceContext) == nullptr) {
        return failWith<const char*>(ERROR_INVALID_HANDLE, nullptr);
    }
    return extensionString(call.state().controls);
}

// Through void(*)(), the one function-pointer type any other converts to without a warning.
template <class Function>
PROC asProc(Function function) {
    return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(function));
}

}  // namespace
}  // namespace win32_gl

using namespace win32_gl;

PROC wglGetProcAddress(LPCSTR name) {
    ApiCall call(ApiFunction::wglGetProcAddress);
    if (call.injectedFailure())
        return call.injectedResult<PROC>(nullptr);
    if (name == nullptr)
        return failWith<PROC>(ERROR_INVALID_PARAMETER, nullptr);
    if (threadBinding().context == nullptr)
        return failWith<PROC>(ERROR_PROC_NOT_FOUND, nullptr);
    const CallControls& controls = call.state().controls;
    if (std::strcmp(name, "wglGetExtensionsStringARB") == 0 &&
        extensionOffered(controls, "WGL_ARB_extensions_string")) {
        return asProc(static_cast<PFNWGLGETEXTENSIONSSTRINGARBPROC>(getExtensionsStringArb));
    }
    if (std::strcmp(name, "wglCreateContextAttribsARB") == 0 && extensionOffered(controls, "WGL_ARB_create_context")) {
        return asProc(static_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(createContextAttribsArb));
    }
    if (std::strncmp(name, "gl", 2) == 0) {
        if (PROC function = asProc(eglGetProcAddress(name)))
            return function;
    }
    return failWith<PROC>(ERROR_PROC_NOT_FOUND, nullptr);
}
