// About, global setup and global setdown: the GL core's commands, with the effect's identity and its renderer.
#include "gl_core/effect_commands.h"
#include "glide_pack/commands.h"
#include "glide_pack/effect_identity.h"
#include "glide_pack/transition_renderer.h"

namespace Brightloom::GlidePack {

namespace {

// A setup after a setdown makes the renderer again; the deleted one is never used.
void makeMissingRenderer() {
    if (!transitionRenderer) transitionRenderer = new TransitionRenderer();
}

void releaseRenderer(bool rootCurrent) {
    if (!transitionRenderer) return;
    if (!rootCurrent) transitionRenderer->forgetGLObjects();
    delete transitionRenderer;
    transitionRenderer = nullptr;
}

constexpr EffectObjects kRenderer{&makeMissingRenderer, &releaseRenderer};

}  // namespace

PF_Err About(PF_InData* in_data, PF_OutData* out_data) { return aboutCommand(kIdentity, in_data, out_data); }

PF_Err GlobalSetup(PF_OutData* out_data) { return globalSetupCommand(kIdentity, kRenderer, out_data); }

PF_Err GlobalSetdown() { return globalSetdownCommand(kRenderer); }

}  // namespace Brightloom::GlidePack
