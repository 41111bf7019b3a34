/*
 * Implements CommandRunner's two methods. run sends one command, prints its result and any rule
 * violations the host recorded, and keeps the first failure as a sentence. finish turns that kept
 * sentence into the exit status.
 */
#include "effect_host/driver_limits.h"
#include "effect_host/program/commands.h"
#include "effect_host/render_request.h"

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
    // Any command outside these five prints as the generic word "command".
    default: return "command";
    }
}

}  // namespace

bool CommandRunner::run(PF_Cmd command) {
    // What the host printed so far comes before whatever the effect prints.
    std::fflush(stdout);
    const PF_Err result = host_.send(command);
    std::printf("%s: result %d\n", commandName(command), result);
    for (const std::string& violation : host_.violations())
        std::printf("  manners: %s\n", violation.c_str());
    // Only the first failure is kept. A failed RENDER gets renderFailure's sentence, which is
    // given over-large layers only for an out-of-memory result. Any other command gets a sentence
    // naming the command and its result.
    if (firstFailure_.empty() && result != PF_Err_NONE)
        firstFailure_ =
            command == PF_Cmd_RENDER
                ? renderFailure(
                      result, host_.input().width(), host_.input().height(),
                      result == PF_Err_OUT_OF_MEMORY ? layersBeyondTheDriver(host_) : std::vector<std::string>())
                : std::string("the effect failed ") + commandName(command) + " with result " + std::to_string(result);
    // This is checked after the result, so a command that both failed and broke a rule is reported
    // by its result.
    if (firstFailure_.empty() && !host_.violations().empty())
        firstFailure_ = std::string("the effect broke the host's rules in ") + commandName(command) + ": " +
                        host_.violations().front();
    return result == PF_Err_NONE && host_.violations().empty();
}

int CommandRunner::finish() const {
    if (firstFailure_.empty())
        return 0;
    std::fflush(stdout);
    std::fprintf(stderr, "effect_host: %s\n", firstFailure_.c_str());
    return 1;
}

}  // namespace Brightloom::EffectHost::Program
