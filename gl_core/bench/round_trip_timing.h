// Timing of whole renders for the benchmarks: the allocator policy of a family of runs, the per-frame
// counters, and the GL core's bare round trip (upload, begin, one full-screen draw, finish, read-back), which
// an effect's benchmark runs beside its own renders so that the two compare within one run.
#pragma once

#include <cstdint>
#include <functional>

#include <benchmark/benchmark.h>

namespace render_bench {

// glibc hands buffers above its mmap threshold back to the system at every free, so the driver's
// per-render textures are faulted in anew, zeroed, at each render; a host process can tell it to keep
// large buffers. Once kept, glibc's dynamic threshold cannot be restored: run the default family first.
enum class AllocatorPolicy { Default, LargeBuffersKept };

// Applies the policy and labels the run; false (and the run skipped with the reason) when refused.
bool useAllocatorPolicy(benchmark::State& state, AllocatorPolicy policy);

// Runs `renderFrame` once per iteration and reports ms_per_frame and megapixels_per_s; returns ms per frame.
double timeFrames(benchmark::State& state, std::int64_t pixelsPerFrame, const std::function<void()>& renderFrame);

// The bare round trip at state.range(0) x state.range(1), timed as above; returns ms per frame. Uses the
// test contexts of render_test_support and leaves the render target stack destroyed.
double bareRoundTrip(benchmark::State& state, AllocatorPolicy policy);

}  // namespace render_bench
