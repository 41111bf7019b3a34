// Thrown by value when a hidden window or its GL context cannot be made; the entry point turns it into a
// host error code.
#pragma once

#include "gl_core/namespace.h"

#include <cstdint>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

class AESDK_OpenGL_Fault {
public:
    explicit AESDK_OpenGL_Fault(int32_t faultCode) : code(faultCode) {}

    int32_t code;  // always 1: window or context creation failed
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
