// The render round trip (upload, begin, one full-screen draw, finish, read-back) at HD and 4K, under two
// allocator policies. glibc hands buffers above its mmap threshold back to the system at every free, so the
// driver's per-render textures are faulted in anew, zeroed, at each render; the second family tells glibc
// to keep large buffers, as a host process could. The families run in this order: once set, glibc's
// dynamic threshold cannot be restored.
#include <chrono>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "effect_host/allocator_policy.h"
#include "render_test_support.h"

namespace {

using namespace render_test;

void roundTrip(benchmark::State& state, bool keepBuffers) {
    if (keepBuffers && !Brightloom::EffectHost::keepLargeBuffers()) {
        state.SkipWithError("the allocator refused the settings");
    }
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
                input.at(x, y) = Pixel{255, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                       static_cast<std::uint8_t>(x + y)};
            }
        }
        TestWorld output(width, height, width * 4);
        renderRoundTrip(host, pass, input, output);  // builds the programs and the target
        if (output.at(width - 1, height - 1) != input.at(width - 1, height - 1)) {
            state.SkipWithError("the round trip does not return the image");
        }

        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            renderRoundTrip(host, pass, input, output);
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const double frames = static_cast<double>(state.iterations());
        state.counters["ms_per_frame"] = elapsed.count() * 1000.0 / frames;
        state.counters["megapixels_per_s"] = frames * width * height / 1e6 / elapsed.count();
    }
    stack.destroy();
    state.SetLabel(keepBuffers ? "large buffers kept" : "default allocator");
}

void defaultAllocator(benchmark::State& state) { roundTrip(state, false); }
void largeBuffersKept(benchmark::State& state) { roundTrip(state, true); }

BENCHMARK(defaultAllocator)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(largeBuffersKept)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
