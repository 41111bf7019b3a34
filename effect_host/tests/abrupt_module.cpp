// A module whose code the host should see run only when it lets it: its constructor prints a line, and its
// entry point ends the process at once, the way a crash does, without flushing anything.
#include <host_api/effect_api.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void announceLoading() { std::printf("abrupt_module: constructor ran\n"); }

}  // namespace

extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[],
                                                                        PF_LayerDef*, void*) {
    std::_Exit(77);
}
