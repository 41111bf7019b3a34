// The GL core's bare render round trip as a benchmark body, and the frame timing it reports, for this
// folder's benchmark and for the effects' benchmarks that set a full render beside it in the same run.
// Compiled into each benchmark with the build of the core it measures.
#pragma once

#include <cstdint>
#include <functional>

#include <benchmark/benchmark.h>

namespace render_bench {

// Runs `renderOnce` for every iteration and reports ms_per_frame and megapixels_per_s of a width x height
// frame.
void reportFrameTimes(benchmark::State& state, std::int32_t width, std::int32_t height,
                      const std::function<void()>& renderOnce);

// Upload, begin, one full-screen draw, finish and read-back of a state.range(0) x state.range(1) frame, in
// the test contexts; the render target stack is released afterwards.
void benchmarkRoundTrip(benchmark::State& state);

}  // namespace render_bench
