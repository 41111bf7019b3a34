/*
 * Checks a wglCreateContextAttribsARB list into a ContextRequest and turns it into EGL attributes.
 * Pairs are read first, and only then are version, flags and profile judged together, because the
 * list may give them in any order; the EGL list copies profile and flag values across unchanged.
 */
#include "context_attributes.h"

#include "win32_gl/wglext.h"

#include <EGL/eglext.h>

namespace win32_gl {
namespace {

// A longer list is taken for a missing terminator rather than read on forever.
constexpr int maxAttributePairs = 64;

bool isGlVersion(int major, int minor) {
    switch (major) {
    case 1: return minor >= 0 && minor <= 5;
    case 2: return minor >= 0 && minor <= 1;
    case 3: return minor >= 0 && minor <= 3;
    case 4: return minor >= 0 && minor <= 6;
    default: return false;
    }
}

bool atLeast(const ContextRequest& request, int major, int minor) {
    return request.major > major || (request.major == major && request.minor >= minor);
}

}  // namespace

DWORD readContextAttributes(const int* attributes, ContextRequest& request) {
    request = ContextRequest();
    bool profileGiven = false;
    // Each step reads one key/value pair; a 0 key ends the list, and a null list leaves the 1.0
    // defaults.
    for (int pair = 0; attributes != nullptr && attributes[0] != 0; ++pair, attributes += 2) {
        if (pair == maxAttributePairs)
            return ERROR_INVALID_PARAMETER;
        const int value = attributes[1];
        switch (attributes[0]) {
        case WGL_CONTEXT_MAJOR_VERSION_ARB: request.major = value; break;
        case WGL_CONTEXT_MINOR_VERSION_ARB: request.minor = value; break;
        case WGL_CONTEXT_LAYER_PLANE_ARB:
            if (value != 0)
                return ERROR_INVALID_PARAMETER;  // only the main plane exists
            break;
        case WGL_CONTEXT_FLAGS_ARB:
            if ((value & ~(WGL_CONTEXT_DEBUG_BIT_ARB | WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB)) != 0) {
                return ERROR_INVALID_PARAMETER;
            }
            request.flags = value;
            break;
        case WGL_CONTEXT_PROFILE_MASK_ARB:
            request.profileMask = value;
            profileGiven = true;
            break;
        // Any key not named above fails the whole call with ERROR_INVALID_PARAMETER.
        default: return ERROR_INVALID_PARAMETER;
        }
    }
    // Only released GL versions pass: 3.3 and 4.6 do, while 3.4, 2.2 and 5.0 fail with
    // ERROR_INVALID_VERSION_ARB.
    if (!isGlVersion(request.major, request.minor))
        return ERROR_INVALID_VERSION_ARB;
    if ((request.flags & WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB) != 0 && !atLeast(request, 3, 0)) {
        return ERROR_INVALID_VERSION_ARB;
    }
    // Profiles exist from 3.2 on; below that the mask is ignored.
    if (atLeast(request, 3, 2)) {
        // Example: 3.2 with no profile key becomes core; 3.2 with a mask of 3 (both bits) is
        // refused.
        if (!profileGiven)
            request.profileMask = WGL_CONTEXT_CORE_PROFILE_BIT_ARB;
        if (request.profileMask != WGL_CONTEXT_CORE_PROFILE_BIT_ARB &&
            request.profileMask != WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB) {
            return ERROR_INVALID_PROFILE_ARB;
        }
    } else {
        // Below 3.2 a given mask is dropped, so eglContextAttributes adds no profile attribute.
        request.profileMask = 0;
    }
    return ERROR_SUCCESS;
}

std::vector<EGLint> eglContextAttributes(const ContextRequest& request) {
    std::vector<EGLint> attributes;
    // A 1.0 request omits the version pair so EGL picks its default context; any other version,
    // e.g. 2.1, adds four values.
    if (request.major != 1 || request.minor != 0) {
        attributes.insert(attributes.end(),
                          {EGL_CONTEXT_MAJOR_VERSION_KHR, request.major, EGL_CONTEXT_MINOR_VERSION_KHR, request.minor});
    }
    if (request.profileMask != 0) {
        // The WGL and EGL profile bits have the same values (core 1, compatibility 2).
        attributes.insert(attributes.end(), {EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR, request.profileMask});
    }
    if (request.flags != 0) {
        // So do the flags (debug 1, forward-compatible 2).
        attributes.insert(attributes.end(), {EGL_CONTEXT_FLAGS_KHR, request.flags});
    }
    // EGL lists end with EGL_NONE; an empty request yields just this one value.
    attributes.push_back(EGL_NONE);
    return attributes;
}

}  // namespace win32_gl
