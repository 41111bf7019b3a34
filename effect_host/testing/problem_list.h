// The stand-in host reports misuse as a list of sentences; tests look for one and print them all.
#pragma once

#include <string>
#include <vector>

namespace Brightloom::EffectHost::Testing {

// True when some problem contains `text`.
bool mentions(const std::vector<std::string>& problems, const std::string& text);

// Every problem on a line of its own, for failure messages.
std::string joined(const std::vector<std::string>& problems);

}  // namespace Brightloom::EffectHost::Testing
