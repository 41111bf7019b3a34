// Runs a program as a child process, as a user at a shell would, and keeps what it printed.
#pragma once

#include <string>

namespace Brightloom::EffectHost::Testing {

struct ProgramRun {
    int status;               // exit status; -1 when it did not exit normally or could not start
    std::string output;       // standard output and standard error (runProgram), standard output (runProgramApart)
    std::string errors = {};  // runProgramApart: standard error alone
};

// `arguments` go to the shell as they stand; quote paths with quoted().
ProgramRun runProgram(const std::string& program, const std::string& arguments);
// The same, keeping standard error apart from standard output.
ProgramRun runProgramApart(const std::string& program, const std::string& arguments);

// Any text (a path, an argument, a command) as one word for the shell, in single quotes.
std::string quoted(const std::string& text);

}  // namespace Brightloom::EffectHost::Testing
