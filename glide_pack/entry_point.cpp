#include "glide_pack/entry_point.h"

#include "gl_core/effect_commands.h"
#include "glide_pack/commands.h"
#include "glide_pack/effect_identity.h"
#include "glide_pack/transition_renderer.h"

using namespace Brightloom::GlidePack;

namespace {

// The commands that every effect answers alike, given this one's identity and renderer, and its own two.
constexpr EffectCommands kCommands{kIdentity, SingleRenderer<TransitionRenderer, transitionRenderer>::objects,
                                   &ParamsSetup, &Render};

}  // namespace

extern "C" BL_ENTRY_POINT_EXPORT PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                                       PF_ParamDef* params[], PF_LayerDef* output, void* /*extra*/) {
    return runHostCommand(kCommands, cmd, in_data, out_data, params, output);
}
