// The sentence a host error carries, for tests that check what the host says when it refuses something.
#pragma once

#include "effect_host/host_error.h"

#include <functional>
#include <string>

namespace Brightloom::EffectHost::Testing {

// What `action` throws as a HostError; "(no error)" when it throws none.
inline std::string hostErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const HostError& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace Brightloom::EffectHost::Testing
