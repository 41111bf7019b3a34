/*
 * Opens one EGL display for the process on Mesa's surfaceless platform, checks the extensions that
 * surfaceless desktop-GL contexts need, and picks a config or none. processDisplay runs this once
 * and caches the outcome, success or EGL_NO_DISPLAY, which eglDisplay and eglContextConfig then
 * return.
 */
#include "egl_display.h"

#include "win32_gl/wglext.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace win32_gl {
namespace {

// Matches whole space-separated names only: in "EGL_KHR_create_context_no_error" the hit for
// EGL_KHR_create_context ends at '_', so the search moves past it and continues.
bool hasExtension(const char* extensions, const char* name) {
    if (extensions == nullptr)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + length, name)) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
};

// Prints the reason with the pending EGL error, then returns EGL_NO_DISPLAY so each failed step in
// openDisplay can end in one return.
EGLDisplay unavailable(const char* reason) {
    std::fprintf(stderr, "win32_gl: no surfaceless EGL display for OpenGL: %s (EGL error 0x%x)\n", reason,
                 static_cast<unsigned>(eglGetError()));
    return EGL_NO_DISPLAY;
}

// A config for desktop GL when the display cannot make contexts without one.
EGLConfig openGlConfig(EGLDisplay display) {
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_DONT_CARE, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A successful call that matched no config still counts as failure through count 0.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count == 0)
        return nullptr;
    return config;
}

EGLDisplay openDisplay(EGLConfig& config) {
    // Client extensions are queried on EGL_NO_DISPLAY, before any display exists, since the
    // platform extension must be known to open one.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        return unavailable("EGL_MESA_platform_surfaceless missing");
    }
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return unavailable("eglGetPlatformDisplayEXT missing");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return unavailable("eglGetPlatformDisplayEXT failed");
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return unavailable("eglInitialize failed");
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!hasExtension(extensions, "EGL_KHR_surfaceless_context")) {
        return unavailable("EGL_KHR_surfaceless_context missing");
    }
    if (!hasExtension(extensions, "EGL_KHR_create_context"))
        return unavailable("EGL_KHR_create_context missing");
    // Either extension lets contexts be made with EGL_NO_CONFIG_KHR; otherwise a desktop-GL config
    // has to be found.
    if (hasExtension(extensions, "EGL_KHR_no_config_context") ||
        hasExtension(extensions, "EGL_MESA_configless_context")) {
        config = EGL_NO_CONFIG_KHR;
    } else {
        config = openGlConfig(display);
        if (config == nullptr)
            return unavailable("no config for desktop OpenGL");
    }
    return display;
}

const Display& processDisplay() {
    // A function-local static is initialised once even under concurrent first calls, so the
    // display is opened and any failure printed only once; a failure is never retried.
    static const Display display = [] {
        Display opened;
        opened.display = openDisplay(opened.config);
        return opened;
    }();
    return display;
}

}  // namespace

EGLDisplay eglDisplay() { return processDisplay().display; }

EGLConfig eglContextConfig() { return processDisplay().config; }

DWORD win32ErrorForEgl(EGLint eglError) {
    switch (eglError) {
    case EGL_BAD_ALLOC: return ERROR_NOT_ENOUGH_MEMORY;
    case EGL_BAD_MATCH:
    case EGL_BAD_ATTRIBUTE: return ERROR_INVALID_VERSION_ARB;  // the driver offers no context of the version asked for
    case EGL_BAD_ACCESS: return ERROR_BUSY;
    default: return ERROR_INVALID_OPERATION;
    }
}

}  // namespace win32_gl
