/*
 * Times the GL core's bare render round trip: a gradient frame is rendered once to build its
 * programs and target and to check the last pixel, then rendered once per benchmark iteration, and
 * the steady-clock time of the whole loop becomes two counters.
 */
#include "round_trip_benchmark.h"

#include <chrono>

#include "render_test_support.h"

namespace render_bench {

using namespace render_test;

void reportFrameTimes(benchmark::State& state, std::int32_t width, std::int32_t height,
                      const std::function<void()>& renderOnce) {
    // The clock spans the whole loop, benchmark bookkeeping included; 300 frames in 3 s give
    // ms_per_frame 10 and, at 1920 x 1080, megapixels_per_s 207.36.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        renderOnce();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double frames = static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = elapsed.count() * 1000.0 / frames;
    state.counters["megapixels_per_s"] = frames * width * height / 1e6 / elapsed.count();
}

void benchmarkRoundTrip(benchmark::State& state) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    mainContext();
    core::RenderTargetStack& stack = core::RenderTargetStack::instance();
    {
        FakeHost host;
        SamplingPass pass;
        TestWorld input(width, height, width * 4);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                // First channel 255, then x, y and x + y kept to their low 8 bits, so x = 300
                // stores 44.
                input.at(x, y) = Pixel{255, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                       static_cast<std::uint8_t>(x + y)};
            }
        }
        TestWorld output(width, height, width * 4);
        renderRoundTrip(host, pass, input, output);  // builds the programs and the target
        if (output.at(width - 1, height - 1) != input.at(width - 1, height - 1)) {
            state.SkipWithError("the round trip does not return the image");
        }
        reportFrameTimes(state, width, height, [&] { renderRoundTrip(host, pass, input, output); });
    }
    mainContext();
    stack.destroy();
}

}  // namespace render_bench
