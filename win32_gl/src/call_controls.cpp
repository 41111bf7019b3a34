/*
 * Tallies calls per function and fires armed failures by call ordinal; countCall runs for each
 * ApiCall under the state lock, while armFailure, hideExtension and reset are what tests steer,
 * and reset clears counts without rewinding ordinals.
 */
#include "call_controls.h"

#include <algorithm>

namespace win32_gl {

bool CallControls::countCall(ApiFunction function) {
    const std::size_t i = index(function);
    ++counts_[i];
    const std::uint64_t ordinal = ++ordinals_[i];
    auto& armed = armed_[i];
    const auto hit = std::find(armed.begin(), armed.end(), ordinal);
    if (hit == armed.end())
        return false;
    armed.erase(hit);
    return true;
}

bool CallControls::armFailure(ApiFunction function, int nth) {
    auto& armed = armed_[index(function)];
    if (nth < 1 || armed.size() >= maxArmedPerFunction)
        return false;
    // Stores the absolute ordinal that will fail: with 5 calls made, nth 2 stores 7, so the 6th
    // call passes and the 7th fails.
    armed.push_back(ordinals_[index(function)] + static_cast<std::uint64_t>(nth));
    return true;
}

int CallControls::callCount(ApiFunction function) const { return counts_[index(function)]; }

void CallControls::hideExtension(const std::string& extension) { hiddenExtensions_.insert(extension); }

bool CallControls::extensionHidden(const std::string& extension) const {
    return hiddenExtensions_.count(extension) != 0;
}

void CallControls::reset() {
    counts_.fill(0);
    for (auto& armed : armed_)
        armed.clear();
    hiddenExtensions_.clear();
}

}  // namespace win32_gl
