// The render round trip (upload, begin, one full-screen draw, finish, read-back) at HD and 4K, under two
// allocator policies. glibc hands buffers above its mmap threshold back to the system at every free, so the
// driver's per-render textures are faulted in anew, zeroed, at each render; the second family tells glibc
// to keep large buffers, as a host process could. The families run in this order: once set, glibc's
// dynamic threshold cannot be restored.
#include <benchmark/benchmark.h>

#include "effect_host/allocator_policy.h"
#include "round_trip_benchmark.h"

namespace {

void defaultAllocator(benchmark::State& state) {
    render_bench::benchmarkRoundTrip(state);
    state.SetLabel("default allocator");
}

void largeBuffersKept(benchmark::State& state) {
    if (!Brightloom::EffectHost::keepLargeBuffers()) {
        state.SkipWithError("the allocator refused the settings");
    }
    render_bench::benchmarkRoundTrip(state);
    state.SetLabel("large buffers kept");
}

BENCHMARK(defaultAllocator)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(largeBuffersKept)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
