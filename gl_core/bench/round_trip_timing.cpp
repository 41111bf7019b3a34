/*
 * Drives a timed render family: the allocator policy is applied first, a gradient frame is
 * rendered once to build programs and target and to check its last pixel, and the timed loop then
 * repeats the round trip, reporting counters and returning milliseconds per frame to callers that
 * set it beside their own renders.
 */
#include "round_trip_timing.h"

#include <chrono>

#include "allocator_policy/allocator_policy.h"
#include "render_test_support.h"

namespace render_bench {

using namespace render_test;

bool useAllocatorPolicy(benchmark::State& state, AllocatorPolicy policy) {
    const bool keep = policy == AllocatorPolicy::LargeBuffersKept;
    state.SetLabel(keep ? "large buffers kept" : "default allocator");
    // The default policy changes nothing; only keeping large buffers asks the allocator, and a
    // refusal skips the run.
    if (keep && !Brightloom::AllocatorPolicy::keepLargeBuffers()) {
        state.SkipWithError("the allocator refused the settings");
        return false;
    }
    return true;
}

double timeFrames(benchmark::State& state, std::int64_t pixelsPerFrame, const std::function<void()>& renderFrame) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        renderFrame();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double frames = static_cast<double>(state.iterations());
    // With no iterations ms per frame falls back to 0 instead of dividing by zero.
    const double msPerFrame = frames > 0 ? elapsed.count() * 1000.0 / frames : 0.0;
    state.counters["ms_per_frame"] = msPerFrame;
    state.counters["megapixels_per_s"] = frames * static_cast<double>(pixelsPerFrame) / 1e6 / elapsed.count();
    return msPerFrame;
}

double bareRoundTrip(benchmark::State& state, AllocatorPolicy policy) {
    if (!useAllocatorPolicy(state, policy))
        return 0.0;
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    mainContext();
    core::RenderTargetStack& stack = core::RenderTargetStack::instance();
    double msPerFrame = 0.0;
    {
        FakeHost host;
        SamplingPass pass;
        TestWorld input(width, height, width * 4);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                input.at(x, y) = Pixel{255, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                       static_cast<std::uint8_t>(x + y)};
            }
        }
        TestWorld output(width, height, width * 4);
        renderRoundTrip(host, pass, input, output);  // builds the programs and the target
        if (output.at(width - 1, height - 1) != input.at(width - 1, height - 1)) {
            state.SkipWithError("the round trip does not return the image");
        }
        // The pixel count is widened to 64 bits before the multiply; 3840 x 2160 gives 8294400 per
        // frame.
        msPerFrame =
            timeFrames(state, std::int64_t{width} * height, [&] { renderRoundTrip(host, pass, input, output); });
    }
    // The scope above has ended, so the host, the pass and both images are destroyed before the
    // render target stack.
    stack.destroy();
    return msPerFrame;
}

}  // namespace render_bench
