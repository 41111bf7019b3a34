// Images at lower resolution, as a host hands them to an effect when it renders at 1/N: each side becomes
// ceil(side / N) pixels.
#pragma once

#include "effect_host/world.h"

namespace Brightloom::EffectHost {

// ceil(side / factor) for a factor >= 1.
int reducedSide(int side, int factor);

// Each pixel of the result is the average of a factor x factor box of the source (the boxes of the last
// column and row hold what is left of it), taken with premultiplied alpha so that transparent pixels add no
// colour, and rounded to the nearest value. A factor of 1 copies the pixels as they are. Throws HostError
// for a factor below 1.
World downsampleBox(const World& source, int factor);

}  // namespace Brightloom::EffectHost
