/*
 * Records the context current at construction. The destructor drops leftover layers only when some
 * remain and that same non-null context is still current.
 */
#include "gl_core/leftover_layers.h"

#include "gl_core/render_target_stack.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

LeftoverLayers::LeftoverLayers() : renderContext(wglGetCurrentContext()) {}

LeftoverLayers::~LeftoverLayers() {
    RenderTargetStack& stack = RenderTargetStack::instance();
    if (stack.layerCount() != 0 && renderContext != nullptr && wglGetCurrentContext() == renderContext) {
        stack.dropLeftoverLayers();
    }
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
