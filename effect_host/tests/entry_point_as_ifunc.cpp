// The fake effect's entry point exported as an indirect function: the system loader calls the resolver,
// which picks the effect's function, and hands out what it returns.
#include <host_api/effect_api.h>

extern "C" {

PF_Err fakeEntryPoint(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*);

static PF_EntryPointFunc pickEntryPoint() { return fakeEntryPoint; }

__attribute__((visibility("default"), ifunc("pickEntryPoint"))) PF_Err EntryPointFunc(PF_Cmd, PF_InData*, PF_OutData*,
                                                                                      PF_ParamDef*[], PF_LayerDef*,
                                                                                      void*);
}
