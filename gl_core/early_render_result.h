// The steps every render takes once it knows its canvas size and before it asks the host for anything.
#pragma once

#include "gl_core/namespace.h"

#include <host_api/effect_api.h>

#include <optional>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

// Makes the calling thread's context of ours current and checks that the driver can hold the canvas. Gives the
// result the render ends with now, or nothing when it goes on: success for a canvas without pixels (nothing to
// draw or write, no GL call), 512 for a context that cannot be made current (every GL call would reach someone
// else's), out of memory for a canvas beyond the driver (a failure, not an empty image).
std::optional<PF_Err> earlyRenderResult(A_long width, A_long height);

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
