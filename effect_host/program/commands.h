// The effect_host program's commands. Each returns the exit status (0 all went well, 1 a command of the
// effect failed or broke the host's rules); bad input and host failures are thrown as HostError.
#pragma once

#include "effect_host/host.h"

#include <string>
#include <vector>

namespace Brightloom::EffectHost::Program {

// effect_host info <deliverable>
int info(const std::string& deliverable, const std::vector<std::string>& options);
// effect_host render <deliverable> --out FILE.png [options]
int render(const std::string& deliverable, const std::vector<std::string>& options);
// effect_host --help
void printHelp();

// Sends commands to a host, printing each one's result and any rule of the host it broke, and keeps the
// first failure as a sentence for the end of the run.
class CommandRunner {
public:
    explicit CommandRunner(Host& host) : host_(host) {}

    // True when the command returned 0 and broke no rule.
    bool run(PF_Cmd command);
    // The exit status: 0 when every command went well, else 1 after the first failure's sentence on
    // standard error.
    int finish() const;

private:
    Host& host_;
    std::string firstFailure_;
};

}  // namespace Brightloom::EffectHost::Program
