// A module that exports an entry point but carries no property list: a host must refuse it.
#include <host_api/effect_api.h>

extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[],
                                                                        PF_LayerDef*, void*) {
    return PF_Err_NONE;
}
