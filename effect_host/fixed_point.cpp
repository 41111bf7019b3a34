/*
 * Converts a double to 16.16 fixed point, refusing what does not fit.
 */
#include "effect_host/fixed_point.h"

#include <cmath>

namespace Brightloom::EffectHost {

std::optional<PF_Fixed> toFixedPoint(double value) {
    const double scaled = std::round(value * kFixedOne);
    // NaN fails both tests, so it is refused.
    if (!(scaled >= -2147483648.0 && scaled <= 2147483647.0))
        return std::nullopt;
    return static_cast<PF_Fixed>(scaled);
}

}  // namespace Brightloom::EffectHost
