// The render command: one walk from the host's request to the restored host context.
#include "gl_core/context_registry.h"
#include "gl_core/current_context_guard.h"
#include "gl_core/early_render_result.h"
#include "gl_core/leftover_layers.h"
#include "gl_core/render_lock.h"
#include "gl_core/render_target_stack.h"
#include "gl_core/world_transfer.h"
#include "glide_pack/commands.h"
#include "glide_pack/read_params.h"
#include "glide_pack/transition_renderer.h"
#include "glide_pack/vec2.h"

#include <glbinding/gl/gl.h>

#include <cstdint>
#include <optional>

namespace Brightloom::GlidePack {

namespace {

// The two layer textures of one render: deleted after the draw, or on the way out when the render ends early.
class LayerTextures {
public:
    explicit LayerTextures(TransitionRenderer& renderer) : renderer(renderer) {}
    ~LayerTextures() { deleteAll(); }
    LayerTextures(const LayerTextures&) = delete;
    LayerTextures& operator=(const LayerTextures&) = delete;

    void deleteAll() {
        for (gl::GLuint* texture : {&effectLayer, &target}) {
            if (*texture != 0)
                gl::glDeleteTextures(1, texture);
            *texture = 0;
        }
        renderer.targetTexture = 0;  // no later render may use the name
    }

    gl::GLuint effectLayer = 0;
    gl::GLuint target = 0;

private:
    TransitionRenderer& renderer;
};

}  // namespace

PF_Err Render(PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output) {
    RenderLock renderLock;
    CurrentContextGuard guard;
    // Without global setup (or after setdown) there is nothing to share with and no renderer: touch no GL.
    if (!ContextRegistry::root() || !transitionRenderer)
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    if (!in_data || !params || !params[0] || !output)
        return PF_Err_BAD_CALLBACK_PARAM;

    // The canvas has the size of the effect's own layer.
    PF_LayerDef* const effectLayer = &params[0]->u.ld;
    const A_long width = effectLayer->width;
    const A_long height = effectLayer->height;
    if (const std::optional<PF_Err> result = earlyRenderResult(width, height))
        return *result;
    RenderTargetStack& stack = RenderTargetStack::instance();

    // The transfer's values, as the upload of the effect's own layer sets them.
    float multiplier = 1.0f;
    std::uint64_t bytesPerPixel = 4;
    gl::GLenum pixelType = gl::GL_UNSIGNED_BYTE;

    // Everything from the host first. A render nested in the target layer's check-out is over before this one
    // touches the target stack or the renderer; a value that cannot be read keeps what the renderer held before
    // this render asked for any (the value of the last render that finished before this one began).
    TransitionRenderer& renderer = *transitionRenderer;
    LayerTextures layers(renderer);
    layers.effectLayer =
        uploadWorldTexture(WorldFormat::argb, effectLayer, in_data, bytesPerPixel, pixelType, multiplier);
    TransitionParameters parameters = renderer.parameters();
    ReadParams(parameters, in_data);  // uploads the target layer into parameters.targetTexture
    layers.target = parameters.targetTexture;

    const LeftoverLayers leftoverLayers;  // a render cut short drops its layers in its own context
    if (!stack.resize(width, height, true) || !stack.begin(false, false))
        return PF_Err_OUT_OF_MEMORY;
    renderer.setParameters(parameters);
    renderer.draw(in_data, layers.effectLayer, multiplier, Vec2(width, height));
    layers.deleteAll();

    stack.finish(multiplier);
    readbackWorld(width, height, output, in_data, WorldFormat::argb, bytesPerPixel, pixelType);

    guard.restore();
    return PF_Err_NONE;
}

}  // namespace Brightloom::GlidePack
