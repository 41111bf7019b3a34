#include "effect_host/testing/program_run.h"

#include <sys/wait.h>

#include <cstdio>

namespace Brightloom::EffectHost::Testing {

ProgramRun runProgram(const std::string& program, const std::string& arguments) {
    const std::string command = quoted(program) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    ProgramRun run{0, {}};
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace Brightloom::EffectHost::Testing
