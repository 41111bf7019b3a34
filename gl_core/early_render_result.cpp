/*
 * Runs a render's early checks in a fixed order and returns the code that ends the render at the
 * first one that stops it.
 */
#include "gl_core/early_render_result.h"

#include "gl_core/context_registry.h"
#include "gl_core/render_target_stack.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

std::optional<PF_Err> earlyRenderResult(A_long width, A_long height) {
    // Checked first, so a zero-size canvas succeeds without touching any context.
    if (width == 0 || height == 0)
        return PF_Err_NONE;
    if (!ContextRegistry::contextForCurrentThread()->makeCurrent())
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    if (!RenderTargetStack::instance().sizeFits(width, height))
        return PF_Err_OUT_OF_MEMORY;
    return std::nullopt;
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
