// effect_host: loads a deliverable and drives it as the compositing host would. `effect_host --help` says
// how (program/help.cpp).
#include "allocator_policy/allocator_policy.h"
#include "effect_host/host_error.h"
#include "effect_host/program/commands.h"
#include "effect_host/shown_text.h"

#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

using namespace Brightloom::EffectHost;

namespace {

bool isHelp(const std::string& argument) { return argument == "--help" || argument == "-h" || argument == "help"; }

int dispatch(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        throw HostError("no command given (effect_host --help lists the commands)");
    const std::string& command = arguments.front();
    if (isHelp(command)) {
        Program::printHelp();
        return 0;
    }
    if (command != "info" && command != "render")
        throw HostError("unknown command '" + shownText(command) + "' (the commands are info, render and help)");
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (isHelp(arguments[i]) && (i == 1 || arguments[i] != "help")) {
            Program::printHelp();
            return 0;
        }
    if (arguments.size() < 2)
        throw HostError(command + " needs a deliverable: effect_host " + command + " <deliverable>" +
                        (command == "render" ? " --out FILE.png" : ""));
    const std::vector<std::string> options(arguments.begin() + 2, arguments.end());
    return command == "info" ? Program::info(arguments[1], options) : Program::render(arguments[1], options);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A file-size limit then fails the write, which is reported, instead of killing the host mid-file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    Brightloom::AllocatorPolicy::keepLargeBuffers();  // as a long-running host does; a render's figures depend on it
    try {
        return dispatch(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "effect_host: the host ran out of memory\n");
        return 2;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "effect_host: %s\n", error.what());
        return 2;
    }
}
