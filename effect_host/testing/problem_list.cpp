/*
 * Finds a substring in a problem list, and joins the list for failure output with each problem
 * after a newline and two spaces, so an empty list gives an empty string.
 */
#include "effect_host/testing/problem_list.h"

namespace Brightloom::EffectHost::Testing {

bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& problem : problems)
        if (problem.find(text) != std::string::npos)
            return true;
    return false;
}

std::string joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems)
        text += "\n  " + problem;
    return text;
}

}  // namespace Brightloom::EffectHost::Testing
