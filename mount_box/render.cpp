// The render command: one walk from the host's request to the restored host context.
#include "gl_core/context_registry.h"
#include "gl_core/current_context_guard.h"
#include "gl_core/early_render_result.h"
#include "gl_core/leftover_layers.h"
#include "gl_core/render_lock.h"
#include "gl_core/render_target_stack.h"
#include "gl_core/world_transfer.h"
#include "mount_box/commands.h"
#include "mount_box/composite_renderer.h"
#include "mount_box/layer_upload.h"
#include "mount_box/param_indices.h"
#include "mount_box/read_params.h"

#include <glbinding/gl/gl.h>

#include <cstdint>
#include <optional>

namespace Brightloom::MountBox {

PF_Err Render(PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output) {
    RenderLock renderLock;
    CurrentContextGuard guard;
    // Without global setup (or after setdown) there is nothing to share with and no renderer: touch no GL.
    if (!ContextRegistry::root() || !compositeRenderer)
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    if (!in_data || !params || !params[0] || !output)
        return PF_Err_BAD_CALLBACK_PARAM;
    if (!in_data->inter.checkout_param || !in_data->inter.checkin_param)
        return PF_Err_INVALID_CALLBACK;

    // The canvas has the size of the effect's own layer, whose pixels are not used.
    const A_long width = params[kParamInput]->u.ld.width;
    const A_long height = params[kParamInput]->u.ld.height;
    const Size canvas{static_cast<double>(width), static_cast<double>(height)};
    if (const std::optional<PF_Err> result = earlyRenderResult(width, height))
        return *result;
    RenderTargetStack& stack = RenderTargetStack::instance();

    // The 8-bit transfer's values.
    const std::uint64_t bytesPerPixel = 4;
    const gl::GLenum pixelType = gl::GL_UNSIGNED_BYTE;
    const float transferMultiplier = 1.0f;

    // Everything from the host first. A render nested in a layer's check-out is over before this one touches
    // the target stack or the renderer; a popup that keeps its value on an unknown choice keeps what the
    // renderer held before this render asked for any (the last render that finished before this one began).
    // The first error of the layer check-outs and check-ins is held; the render still runs to its end.
    CompositeParameters parameters = compositeRenderer->parameters();
    PF_Err err = PF_Err_NONE;
    UploadedLayer frame = uploadLayer(in_data, kParamFrameLayer, LayerUpload::Pixels, err);
    UploadedLayer content = uploadLayer(in_data, kParamContentLayer,
                                        frame.present() ? LayerUpload::PixelsAndOpacity : LayerUpload::None, err);
    // Parameters that could not be read fall back as ReadParams says; the render says so when no layer failed
    // first.
    const PF_Err paramsErr = ReadParams(in_data, parameters);
    if (err == PF_Err_NONE)
        err = paramsErr;

    const LeftoverLayers leftoverLayers;  // a render cut short drops its layers in its own context
    // A target the driver cannot make fails the render, instead of giving an empty image; so does GL running
    // out of memory in the uploads above or the read-back below (they throw GLOutOfMemory).
    if (!stack.resize(width, height))
        return PF_Err_OUT_OF_MEMORY;
    if (!stack.begin())
        return PF_Err_OUT_OF_MEMORY;

    compositeRenderer->setParameters(parameters);
    compositeRenderer->draw(content.texture.name(), transferMultiplier, canvas, frame.texture.name(), frame.multiplier,
                            frame.size, content.size, content.opaque);
    deleteLayerTextures(frame, content);

    stack.finish(transferMultiplier);
    readbackWorld(width, height, output, in_data, WorldFormat::argb, bytesPerPixel, pixelType);

    guard.restore();
    return err;
}

}  // namespace Brightloom::MountBox
