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

// Sends a command, prints its result and any broken rule of the host; true when both are clean.
bool run(Host& host, PF_Cmd command);

}  // namespace Brightloom::EffectHost::Program
