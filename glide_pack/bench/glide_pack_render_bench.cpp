// A full BL Glide Pack render through EntryPointFunc (upload of both layers, parameter reads, the transition
// pass with every feature on, resolve, copy pass, read-back) at HD and 4K, beside the GL core's bare round
// trip at the same sizes in the same run. Large buffers are kept, as the stand-in host keeps them.
#include <cstdio>

#include <benchmark/benchmark.h>

#include "allocator_policy/allocator_policy.h"
#include "glide_pack/param_indices.h"
#include "round_trip_timing.h"
#include "tests/in_process_host.h"

namespace {

using namespace Brightloom::GlidePack;
using effect_test::InProcessHost;
using effect_test::Pixel;
using effect_test::TestWorld;

TestWorld pattern(std::int32_t width, std::int32_t height, std::uint8_t seed) {
    TestWorld world(width, height, width * 4);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            world.at(x, y) = Pixel{255, static_cast<std::uint8_t>(x + seed), static_cast<std::uint8_t>(y),
                                   static_cast<std::uint8_t>(x ^ y)};
    return world;
}

// Transforms, wiggle, lens distortion, chromatic aberration, Mirror edges and the colour treatment, at a
// progress where every one of them acts.
void turnEverythingOn(InProcessHost& host, std::int32_t width, std::int32_t height) {
    host.setPopup(kParamLayerMode, 3);
    host.setFloat(kParamProgress, 37);
    host.setPoint(kParamCenter, width * 0.45, height * 0.55);
    host.setFloat(kParamOffsetX, 20);
    host.setFloat(kParamOffsetY, -10);
    host.setPopup(kParamOffsetMode, 2);
    host.setFloat(kParamScaleX, 30);
    host.setFloat(kParamScaleY, 15);
    host.setAngle(kParamRotation, 25);
    host.setFloat(kParamWigglePosition, 40);
    host.setAngle(kParamWiggleRotation, 10);
    host.setFloat(kParamWiggleScale, 20);
    host.setFloat(kParamWiggleFrequency, 3);
    host.setFloat(kParamDistortionScale, 40);
    host.setFloat(kParamChromaticAberrationScale, 15);
    host.setFloat(kParamTintStrength, 50);
    host.setFloat(kParamHue, 30);
    host.setFloat(kParamSaturation, 20);
    host.setFloat(kParamBrightness, 10);
    host.setFloat(kParamContrast, 25);
}

// Everything on, or only the transition's progress (the defaults otherwise: no aberration, neutral colour).
void glidePackRender(benchmark::State& state, bool everything) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    InProcessHost host;
    TestWorld input = pattern(width, height, 0);
    TestWorld target = pattern(width, height, 90);
    TestWorld output(width, height, width * 4);
    host.setInput(input);
    host.setLayer(kParamTargetLayer, &target);
    host.setPoint(kParamCenter, width / 2.0, height / 2.0);
    host.setFloat(kParamProgress, 37);
    if (everything)
        turnEverythingOn(host, width, height);
    const auto send = [&](PF_Cmd command) { return host.send(command, output.world()); };
    if (send(PF_Cmd_GLOBAL_SETUP) != PF_Err_NONE || send(PF_Cmd_RENDER) != PF_Err_NONE) {
        state.SkipWithError("the effect does not render");
    }
    int frame = 0;
    render_bench::timeFrames(state, std::int64_t{width} * height, [&] {
        host.inData()->current_time = frame++;  // the wiggle moves from frame to frame
        if (send(PF_Cmd_RENDER) != PF_Err_NONE)
            state.SkipWithError("a render failed");
    });
    send(PF_Cmd_GLOBAL_SETDOWN);
}

void bareRoundTrip(benchmark::State& state) {
    render_bench::bareRoundTrip(state, render_bench::AllocatorPolicy::LargeBuffersKept);
}

BENCHMARK(bareRoundTrip)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
void glidePackEverythingOn(benchmark::State& state) { glidePackRender(state, true); }
void glidePackProgressOnly(benchmark::State& state) { glidePackRender(state, false); }

BENCHMARK(glidePackEverythingOn)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK(glidePackProgressOnly)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    if (!Brightloom::AllocatorPolicy::keepLargeBuffers()) {
        std::fprintf(stderr, "the allocator refused to keep large buffers\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
