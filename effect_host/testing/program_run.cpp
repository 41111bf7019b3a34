/*
 * Runs a program through the shell with popen and collects its exit status and output, either with
 * stderr merged into it or captured apart through a temporary file.
 */
#include "effect_host/testing/program_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace Brightloom::EffectHost::Testing {

namespace {

ProgramRun runCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    ProgramRun run{0, {}};
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, got);
    const int status = pclose(pipe);
    // A program ended by a signal reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::string& arguments) {
    // Only the program is quoted; `arguments` reach the shell as written, with their own quoting
    // and redirections.
    return runCommand(Testing::quoted(program) + " " + arguments + " 2>&1");
}

ProgramRun runProgramApart(const std::string& program, const std::string& arguments) {
    std::string errorsPath = ::testing::TempDir() + "program_run_errors_XXXXXX";
    // mkstemp only reserves a unique name. The file is closed at once, the shell reopens it for
    // stderr, and afterwards it is read and removed.
    const int descriptor = mkstemp(errorsPath.data());
    if (descriptor < 0)
        return {-1, "mkstemp failed"};
    close(descriptor);
    ProgramRun run = runCommand(Testing::quoted(program) + " " + arguments + " 2>" + Testing::quoted(errorsPath));
    if (FILE* errors = std::fopen(errorsPath.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, errors)) > 0)
            run.errors.append(buffer, got);
        std::fclose(errors);
    }
    std::remove(errorsPath.c_str());
    return run;
}

std::string quoted(const std::string& text) {
    std::string shell = "'";
    for (const char c : text)
        shell += c == '\'' ? std::string("'\\''") : std::string(1, c);  // ends the quotes for a quote of its own
    return shell + "'";
}

}  // namespace Brightloom::EffectHost::Testing
