// Runs a program as a child process from an argument vector, never through a shell, and keeps the end of
// what it printed on each stream.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace Brightloom::Gallery {

// The program could not be started at all (missing file, no permission, no such working folder).
class ChildStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ChildOptions {
    std::string workingFolder;       // empty: the caller's
    double timeoutSeconds = 0;       // > 0: the child is killed when it runs longer
    std::size_t outputKept = 65536;  // bytes kept of each stream (its end)
};

struct ChildRun {
    bool exited = false;    // it ended by itself through exit
    int exitStatus = -1;    // when exited
    int signal = 0;         // the signal that ended it, when not exited
    bool timedOut = false;  // it was killed because it ran past the time limit
    std::string standardOutput;
    std::string standardError;

    bool succeeded() const { return exited && exitStatus == 0; }
    // How it ended, to go after the program's name: "exited with status 2".
    std::string describeEnd(double timeoutSeconds) const;
};

// arguments[0] is the program's path; a relative path is taken from the working folder. Standard input is
// empty. Throws ChildStartError when the program cannot be started.
ChildRun runChild(const std::vector<std::string>& arguments, const ChildOptions& options = {});

}  // namespace Brightloom::Gallery
