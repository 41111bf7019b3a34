// What the graphics driver here holds of a render, as the effects hold it: each layer as a texture of 32-bit
// float RGBA (16 bytes a pixel), the canvas as an RGBA target of 4 samples (16 bytes a pixel; the effects
// ask for 8 and take the most the driver offers). The figures were measured on this machine's driver, Mesa's
// llvmpipe, which holds one texture of at most about 1.5 GiB and one target of at most 2 GiB; --help states
// them, and effect_host/tests/driver_limits_test.cpp fails when one stops being true.
#pragma once

#include <string>
#include <vector>

namespace Brightloom::EffectHost {

class Host;
class HostGlContext;

constexpr int kDriverLargestSide = 16384;           // of a texture, a renderbuffer and the viewport
constexpr int kDriverTallestFullWidthLayer = 6140;  // 16384 wide
constexpr int kDriverLargestSquareLayer = 10032;
constexpr int kDriverCanvasSamples = 4;
constexpr int kDriverTallestFullWidthCanvas = 8192;  // 16384 wide, in BL Mount Box's target

// Whether the graphics driver takes a layer of width x height as the effects hold one: asked in `context`
// (the host's own) through GL's proxy texture, which makes nothing. Throws HostError when the context cannot
// be made current; the context current before is current again afterwards.
bool driverHoldsLayer(HostGlContext& context, int width, int height);

// The layer parameters (not the effect's own layer) whose images the driver cannot hold as layers, each as
// "Frame Layer (2) is 16384 x 16384 pixels", asked in the host's own GL context; empty when there are none
// or the driver cannot be asked.
std::vector<std::string> layersBeyondTheDriver(Host& host);

}  // namespace Brightloom::EffectHost
