// The render round trip (upload, begin, one full-screen draw, finish, read-back) at HD and 4K, under two
// allocator policies (see round_trip_timing.h). The families run in this order: once set, glibc's dynamic
// threshold cannot be restored.
#include <benchmark/benchmark.h>

#include "round_trip_timing.h"

namespace {

using render_bench::AllocatorPolicy;

void defaultAllocator(benchmark::State& state) { render_bench::bareRoundTrip(state, AllocatorPolicy::Default); }
void largeBuffersKept(benchmark::State& state) {
    render_bench::bareRoundTrip(state, AllocatorPolicy::LargeBuffersKept);
}

BENCHMARK(defaultAllocator)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK(largeBuffersKept)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
