// Pixel comparison of two renders of the same scene made on different platforms. Both rasterise with
// Mesa's llvmpipe, but through different window-system layers, so a pixel may differ only where coverage
// is fractional: on an edge of the expected image, and then only within the range of values around it.
#pragma once

#include "effect_host/world.h"

#include <cstdint>
#include <string>

namespace Brightloom::WindowsSuite {

struct ImageComparison {
    bool sameSize = false;
    std::uint64_t edgeDifferences = 0;  // allowed: on an edge, within the neighbourhood's range
    std::uint64_t mismatches = 0;       // not allowed
    std::string firstMismatch;          // "(x, y): expected ..., got ..."; empty when none

    bool matches() const { return sameSize && mismatches == 0; }
};

// Channel differences up to `tolerance` count as equal. A pixel that differs more is allowed only when the
// expected image's 3 x 3 neighbourhood around it is not uniform (an edge) and every channel of the actual
// pixel lies within that neighbourhood's range widened by `tolerance`.
ImageComparison compareRenders(const EffectHost::World& expected, const EffectHost::World& actual, int tolerance = 1);

}  // namespace Brightloom::WindowsSuite
