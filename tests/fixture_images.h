// Layer images that the render tests share (the Windows suite's scenes and the deliverables-together
// scenes): regions of distinct colours, so that a misplaced slice, a swapped channel or a flipped row shows
// in a render; a half-transparent region, so that premultiplication shows too.
#pragma once

#include "effect_host/world.h"

namespace Brightloom::TestImages {

// 40 x 40 frame, margins 8: distinct corners and edges, a half-transparent middle.
EffectHost::World frame();
// 48 x 32 content: four opaque quadrants and a one-pixel border.
EffectHost::World content();
// 64 x 48 in cells of 16 x 24, a colour each, one half transparent, and a mark on the middle: BL Glide
// Pack's own layer.
EffectHost::World glideFrom();
// Opaque quadrants of four colours: BL Glide Pack's target layers, of the canvas's size or smaller.
EffectHost::World glideTo(int width, int height);

}  // namespace Brightloom::TestImages
