// The gallery's scenes: the settings that show what each effect does, as `effect_host render` arguments
// that name the parameters as a user types them.
#pragma once

#include "gallery/gallery_plan.h"

#include <string>

namespace Brightloom::Gallery {

// The canvas of BL Mount Box's pictures (its own layer is a transparent world of this size).
constexpr int kMountBoxCanvasWidth = 320;
constexpr int kMountBoxCanvasHeight = 240;

// Frame scale types, content modes and orders; margins positive, wider than the frame's border and
// negative; insets; half resolution.
Section mountBoxSection(const std::string& deliverable);
// Strips across "Progress" 0 to 100 % (and one across time) for the transform modes, the edge modes,
// lens distortion with chromatic aberration, the colour treatment and wiggle.
Section glidePackSection(const std::string& deliverable);

}  // namespace Brightloom::Gallery
