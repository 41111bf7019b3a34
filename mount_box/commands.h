// The effect's own commands; about, global setup and global setdown are the GL core's
// (gl_core/effect_commands.h), given the effect's identity and renderer by the entry point.
#pragma once

#include <host_api/effect_api.h>

namespace Brightloom::MountBox {

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data);
PF_Err Render(PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output);

}  // namespace Brightloom::MountBox
