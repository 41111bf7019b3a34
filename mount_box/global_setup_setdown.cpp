// Global setup makes the root GL context; global setdown releases every GL object and every context.
// Both run under the render lock, so no render overlaps them.
#include "gl_core/context_registry.h"
#include "gl_core/current_context_guard.h"
#include "gl_core/render_lock.h"
#include "gl_core/render_target_stack.h"
#include "mount_box/commands.h"
#include "mount_box/composite_renderer.h"
#include "mount_box/effect_identity.h"

namespace Brightloom::MountBox {

PF_Err GlobalSetup(PF_OutData* out_data) {
    if (!out_data) return PF_Err_BAD_CALLBACK_PARAM;
    // Written before anything that can fail.
    out_data->my_version = kEffectVersion;
    out_data->out_flags = kOutFlags;
    out_data->out_flags2 = kOutFlags2;

    RenderLock renderLock;
    CurrentContextGuard guard;
    ContextRegistry::createRoot();
    // A setdown deleted the renderer; it is made anew (no GL call) for the renders to come.
    if (!compositeRenderer) compositeRenderer = new CompositeRenderer();
    guard.restore();
    return PF_Err_NONE;
}

PF_Err GlobalSetdown() {
    RenderLock renderLock;
    CurrentContextGuard guard;
    AEOpenGLContext* root = ContextRegistry::root();
    if (root && root->makeCurrent()) {
        // GL objects of the render target stack and of the effect's renderer are deleted here, in the root.
        RenderTargetStack::instance().destroy();
    } else {
        // Nothing can be deleted without a context of ours current: the objects go with the contexts
        // destroyed below. Their names go too, since later contexts hand out the same ones.
        RenderTargetStack::instance().forgetGLObjects();
        if (compositeRenderer) compositeRenderer->forgetGLObjects();
    }
    delete compositeRenderer;
    compositeRenderer = nullptr;
    // Objects that need no GL context are freed here, with or without a root.
    ContextRegistry::destroyAll();
    guard.restore();
    return PF_Err_NONE;
}

}  // namespace Brightloom::MountBox
