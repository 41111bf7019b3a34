// The names by which the command line finds a declared parameter. A parameter's full name is its own name
// behind the names of the groups it sits in, joined by '/' ("Margin/Top"). A parameter is found by its index,
// by its full name, or by a shorter tail of the full name at a '/' ("Top", "Inner/Top") that no other
// parameter's full name ends with. Letter case counts only where it tells two parameters apart.
#pragma once

#include "effect_host/parameters.h"

#include <string>
#include <vector>

namespace Brightloom::EffectHost {

class ParameterNames {
public:
    explicit ParameterNames(const ParameterStore& store);

    // The index that `text` names. Throws HostError with a sentence for an index the effect does not have, a
    // name no parameter has, a group's name, or a name that several parameters share (listing them).
    int find(const std::string& text) const;

    // "Margin/Top"; empty for the effect's own layer, group starts and ends, and parameters without a name.
    const std::string& fullName(int index) const;
    // The shortest name that finds the parameter (the bare name where no other parameter has it), else its
    // full name; empty where fullName is, or where two parameters have the same full name.
    std::string shortestName(int index) const;
    // How messages name a parameter: its shortest name, else "parameter N".
    std::string label(int index) const;

private:
    std::vector<std::string> full_;    // per index
    std::vector<std::string> groups_;  // per index: the full name of a group start, else empty

    // Indices whose full name is `text` or ends with "/" + text (exact letter case, else any case).
    std::vector<int> matches(const std::string& text) const;
};

}  // namespace Brightloom::EffectHost
