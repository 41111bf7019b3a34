// What `effect_host render` is asked to do, read from its options, and how the host is set up for it. The
// program and the Windows suite (which renders the same scenes in-process) share this, so that one set of
// options means one render on every platform.
#pragma once

#include "effect_host/host.h"
#include "effect_host/image_limits.h"

#include <string>
#include <vector>

namespace Brightloom::EffectHost {

constexpr int kDefaultCanvasSide = 256;
// The host's clock: 3000 ticks a second and frames of 100 ticks (30 frames a second), so that a time in
// seconds is kept to the nearest 1/3000 s.
constexpr A_u_long kTimeScale = 3000;
constexpr A_long kTimeStep = 100;

// "--param P=VALUE" as written: P an index or a name.
struct ParameterText {
    std::string option;     // "--layer" or "--param"
    std::string parameter;  // P
    std::string value;      // VALUE
};

struct RenderRequest {
    std::string out;
    int width = kDefaultCanvasSide;
    int height = kDefaultCanvasSide;
    bool sizeGiven = false;
    std::vector<ParameterText> layers;  // in the order given
    std::vector<ParameterText> values;  // in the order given
    double seconds = 0;
    int downsample = 1;
};

// Reads the options that follow the deliverable (each as "--option value" or "--option=value"). Throws
// HostError with one sentence for a stray argument, an unknown or repeated option, an option without its
// value, or a value that does not fit (every number overflow-checked).
RenderRequest parseRenderOptions(const std::vector<std::string>& arguments);

// Sets up a host whose parameters are declared for the request: finds each parameter by index or name,
// checks each value against the parameter's valid range or choices, reads the layer images (only the last
// one given for each parameter, each file opened once, so that a pipe reads as a file does; each within the
// image limits of image_limits.h, all of them together within `imageMemory`, checked from their headers
// before any is decoded), reduces canvas and layers for the downsample, and sets time and downsample. Throws HostError
// with one sentence for anything that does not fit; the host is then left as it was or partly set up, never with a
// partly read image.
void applyRenderRequest(Host& host, const RenderRequest& request, std::uint64_t imageMemory = kMaxImageMemory);

// The sentence for a render that the effect failed with `result` on a canvas of width x height. When it ran
// out of memory, the sentence names the layers given in `layersBeyondTheDriver` (as driver_limits.h describes
// them) as the reason, and else the canvas's size.
std::string renderFailure(PF_Err result, int width, int height,
                          const std::vector<std::string>& layersBeyondTheDriver = {});

}  // namespace Brightloom::EffectHost
