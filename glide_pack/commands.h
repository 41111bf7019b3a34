// The commands that the entry point hands each host command to, one function per command.
#pragma once

#include <host_api/effect_api.h>

namespace Brightloom::GlidePack {

PF_Err About(PF_InData* in_data, PF_OutData* out_data);
PF_Err GlobalSetup(PF_OutData* out_data);
PF_Err GlobalSetdown();
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data);
PF_Err Render(PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output);

}  // namespace Brightloom::GlidePack
