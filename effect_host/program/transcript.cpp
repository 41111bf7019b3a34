#include "effect_host/program/commands.h"

#include <cstdio>

namespace Brightloom::EffectHost::Program {

namespace {

const char* commandName(PF_Cmd command) {
    switch (command) {
    case PF_Cmd_ABOUT: return "ABOUT";
    case PF_Cmd_GLOBAL_SETUP: return "GLOBAL_SETUP";
    case PF_Cmd_GLOBAL_SETDOWN: return "GLOBAL_SETDOWN";
    case PF_Cmd_PARAMS_SETUP: return "PARAMS_SETUP";
    case PF_Cmd_RENDER: return "RENDER";
    default: return "command";
    }
}

}  // namespace

bool run(Host& host, PF_Cmd command) {
    // What the host printed so far comes before whatever the effect prints.
    std::fflush(stdout);
    const PF_Err result = host.send(command);
    std::printf("%s: result %d\n", commandName(command), result);
    for (const std::string& violation : host.violations())
        std::printf("  manners: %s\n", violation.c_str());
    return result == PF_Err_NONE && host.violations().empty();
}

}  // namespace Brightloom::EffectHost::Program
