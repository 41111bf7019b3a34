// The render command: one walk from the host's request to the restored host context.
#include "gl_core/context_registry.h"
#include "gl_core/current_context_guard.h"
#include "gl_core/render_lock.h"
#include "gl_core/render_target_stack.h"
#include "gl_core/world_transfer.h"
#include "mount_box/commands.h"

#include <glbinding/gl/gl.h>

#include <cstdint>

namespace Brightloom::MountBox {

PF_Err Render(PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output) {
    RenderLock renderLock;
    CurrentContextGuard guard;
    // Without global setup (or after setdown) there is nothing to share with: touch no GL.
    if (!ContextRegistry::root()) return PF_Err_INTERNAL_STRUCT_DAMAGED;

    // A context that cannot be made current would send every GL call below into someone else's context.
    if (!ContextRegistry::contextForCurrentThread()->makeCurrent()) return PF_Err_INTERNAL_STRUCT_DAMAGED;

    // The 8-bit transfer's values.
    const std::uint64_t bytesPerPixel = 4;
    const gl::GLenum pixelType = gl::GL_UNSIGNED_BYTE;
    const float transferMultiplier = 1.0f;
    // The canvas has the size of the effect's own layer.
    if (!params || !params[0] || !output) return PF_Err_BAD_CALLBACK_PARAM;
    const A_long width = params[0]->u.ld.width;
    const A_long height = params[0]->u.ld.height;

    // A target the driver cannot hold or make fails the render instead of giving an empty image; so does
    // GL running out of memory later (the uploads and the read-back throw GLOutOfMemory).
    if (!RenderTargetStack::instance().resize(width, height)) return PF_Err_OUT_OF_MEMORY;
    if (!RenderTargetStack::instance().begin()) return PF_Err_OUT_OF_MEMORY;

    const PF_Err err = PF_Err_NONE;
    // Upload of the layers, ReadParams into the renderer, draw and deletion of the layer textures go here;
    // `err` takes the first error of the layer check-outs and check-ins.

    RenderTargetStack::instance().finish(transferMultiplier);
    readbackWorld(width, height, output, in_data, WorldFormat::argb, bytesPerPixel, pixelType);

    guard.restore();
    return err;
}

}  // namespace Brightloom::MountBox
