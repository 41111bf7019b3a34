// Runs one command of the entry point and turns whatever it throws into a host error code: no exception
// may reach the host.
#pragma once

#include "gl_core/namespace.h"

#include <host_api/effect_api.h>

#include <new>
#include <utility>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

template <typename Command>
PF_Err resultForHost(Command&& command) noexcept {
    try {
        return std::forward<Command>(command)();
    } catch (const int&) {
        // Internal failures are thrown as plain integers (13 missing suite, 4 out of memory); the host gets
        // one code for all of them.
        return PF_Err_BAD_CALLBACK_PARAM;
    } catch (const std::bad_alloc&) {
        // The C++ heap's, and the graphics driver's (GLOutOfMemory).
        return PF_Err_OUT_OF_MEMORY;
    } catch (...) {
        // Context creation faults, lock errors and anything else.
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
