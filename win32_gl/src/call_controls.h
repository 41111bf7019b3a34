// What tests steer: call counts, armed failures and hidden WGL extensions. Guarded by the state lock.
#pragma once

#include "api_function.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace win32_gl {

class CallControls {
public:
    // Counts one call of `function`; true when an armed failure fires for this call.
    bool countCall(ApiFunction function);
    // The nth call from now (1 = the next) fails. False when too many failures are armed already.
    bool armFailure(ApiFunction function, int nth);
    int callCount(ApiFunction function) const;
    void hideExtension(const std::string& extension);
    bool extensionHidden(const std::string& extension) const;
    // Forgets counts, armed failures and hidden extensions.
    void reset();

    static constexpr std::size_t maxArmedPerFunction = 256;

private:
    static std::size_t index(ApiFunction function) { return static_cast<std::size_t>(function); }

    std::array<int, apiFunctionCount> counts_{};
    // Calls ever made, never reset: armed failures are kept as the ordinal of the call that fails.
    std::array<std::uint64_t, apiFunctionCount> ordinals_{};
    std::array<std::vector<std::uint64_t>, apiFunctionCount> armed_{};
    std::set<std::string> hiddenExtensions_;
};

}  // namespace win32_gl
