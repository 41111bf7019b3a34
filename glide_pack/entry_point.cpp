#include "glide_pack/entry_point.h"

#include "gl_core/host_result.h"
#include "glide_pack/commands.h"

#if defined(_WIN32)
#define BL_ENTRY_POINT_EXPORT  // exported through the module definition file
#else
#define BL_ENTRY_POINT_EXPORT __attribute__((visibility("default")))
#endif

using namespace Brightloom::GlidePack;

extern "C" BL_ENTRY_POINT_EXPORT PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                                       PF_ParamDef* params[], PF_LayerDef* output,
                                                       void* /*extra*/) {
    return resultForHost([&]() -> PF_Err {
        switch (cmd) {
            case PF_Cmd_ABOUT:
                return About(in_data, out_data);
            case PF_Cmd_GLOBAL_SETUP:
                return GlobalSetup(out_data);
            case PF_Cmd_GLOBAL_SETDOWN:
                return GlobalSetdown();
            case PF_Cmd_PARAMS_SETUP:
                return ParamsSetup(in_data, out_data);
            case PF_Cmd_RENDER:
                return Render(in_data, params, output);
            default:
                return PF_Err_NONE;
        }
    });
}
