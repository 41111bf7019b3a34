// The host's 16.16 fixed point (PF_Fixed), which carries angles, points and fixed sliders.
#pragma once

#include <host_api/effect_api.h>

#include <optional>

namespace Brightloom::EffectHost {

constexpr double kFixedOne = 65536.0;
constexpr double kFixedMin = -2147483648.0 / kFixedOne;  // -32768
constexpr double kFixedMax = 2147483647.0 / kFixedOne;   // 32767.99998...

// `value` rounded to the nearest 1/65536 (halves away from zero); nothing when it does not fit in 16.16.
std::optional<PF_Fixed> toFixedPoint(double value);

inline double fromFixedPoint(PF_Fixed value) { return value / kFixedOne; }

}  // namespace Brightloom::EffectHost
