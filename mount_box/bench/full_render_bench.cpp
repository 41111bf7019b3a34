// BL Mount Box's full render through the entry point, called through the in-process host, at HD and 4K,
// "Stretch XY" and "Repeat XY" (a 64 x 64 frame layer with margins of 16, so a 32-pixel middle; a content
// layer of the canvas's size), beside the GL core's bare round trip at the same sizes in the same run.
//
// The full renders run in blocks of kBlock, each block followed by kBlock bare round trips of the same size in
// the same GL context with the same render target, so that the two share whatever else the machine is
// doing; the first render of each block is not counted. ms_per_frame and round_trip_ms are the means of the
// counted renders, x_round_trip their ratio; bareRoundTrip is the GL core's own benchmark, for reference.
//
// Large buffers are kept, as the stand-in host keeps them and a long-running host does: with glibc's
// default policy each render's cost depends on which large buffers the render before it gave back to the
// system (the GL core's round trip benchmark shows both policies).
#include <chrono>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "gl_core/context_registry.h"
#include "mount_box/param_indices.h"
#include "render_test_support.h"
#include "round_trip_timing.h"
#include "tests/in_process_host.h"

namespace {

using namespace Brightloom::MountBox;
using effect_test::InProcessHost;
using render_bench::AllocatorPolicy;
using render_test::Pixel;
using render_test::TestWorld;

// The layers of a render at width x height, and its output.
struct RenderLayers {
    RenderLayers(std::int32_t width, std::int32_t height)
        : frame(64, 64, 64 * 4), content(width, height, width * 4), output(width, height, width * 4) {
        for (std::int32_t y = 0; y < 64; ++y)
            for (std::int32_t x = 0; x < 64; ++x)
                frame.at(x, y) =
                    Pixel{255, std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t(x < 16 || x >= 48 ? 255 : 0)};
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                content.at(x, y) = Pixel{255, std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y)};
    }
    TestWorld frame, content, output;
};

// The records the host hands out: the frame scale type given, "Aspect Fit", "On Top", margins of 16, no inset.
// The effect's own layer gives the canvas its size; its pixels are not used (the content layer's serve).
void setParameters(InProcessHost& host, RenderLayers& layers, std::int32_t frameChoice) {
    host.setInput(layers.content);
    host.setLayer(kParamFrameLayer, &layers.frame);
    host.setLayer(kParamContentLayer, &layers.content);
    host.setPopup(kParamFrameScaleType, frameChoice);
    host.setPopup(kParamContentScaleType, 2);
    host.setPopup(kParamContentOrder, 1);
    for (int margin : {kParamMarginTop, kParamMarginBottom, kParamMarginLeft, kParamMarginRight})
        host.setSlider(margin, 16);
    for (int inset : {kParamInsetTop, kParamInsetBottom, kParamInsetLeft, kParamInsetRight})
        host.setSlider(inset, 0);
}

template <class Step>
double secondsOf(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr AllocatorPolicy kPolicy = AllocatorPolicy::LargeBuffersKept;

void fullRender(benchmark::State& state, std::int32_t frameChoice) {
    if (!render_bench::useAllocatorPolicy(state, kPolicy))
        return;
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    InProcessHost host;
    RenderLayers layers(width, height);
    setParameters(host, layers, frameChoice);
    const auto send = [&](PF_Cmd command) { return host.send(command, layers.output.world()); };
    if (send(PF_Cmd_GLOBAL_SETUP) != PF_Err_NONE || send(PF_Cmd_RENDER) != PF_Err_NONE) {
        state.SkipWithError("the effect does not render");
        return;
    }
    // The opaque content fitted into the opening covers the canvas's centre.
    if (layers.output.at(width / 2, height / 2).alpha != 255)
        state.SkipWithError("the render shows no content");

    // The bare round trip in the context that the effect renders in on this thread.
    render_test::SamplingPass pass;
    TestWorld bareOutput(width, height, width * 4);
    const auto roundTrip = [&] {
        if (!render_test::core::ContextRegistry::contextForCurrentThread()->makeCurrent()) {
            state.SkipWithError("the effect's context cannot be made current");
            return;
        }
        render_test::renderRoundTrip(host.base(), pass, layers.content, bareOutput);
    };
    roundTrip();  // builds its program

    const auto render = [&] {
        if (send(PF_Cmd_RENDER) != PF_Err_NONE)
            state.SkipWithError("a render failed");
    };
    constexpr int kBlock = 2;
    double fullSeconds = 0.0, bareSeconds = 0.0;
    int fullCounted = 0, bareCounted = 0, inBlock = 0;
    for (auto _ : state) {
        const double seconds = secondsOf(render);
        state.SetIterationTime(seconds);
        if (inBlock++ > 0) {
            fullSeconds += seconds;
            ++fullCounted;
        }
        if (inBlock == kBlock) {
            for (int i = 0; i < kBlock; ++i) {
                const double bare = secondsOf(roundTrip);
                if (i > 0) {
                    bareSeconds += bare;
                    ++bareCounted;
                }
            }
            inBlock = 0;
        }
    }
    send(PF_Cmd_GLOBAL_SETDOWN);
    if (fullCounted == 0 || bareCounted == 0)
        return;  // a first, short run that sizes the real one
    const double fullMs = fullSeconds * 1000.0 / fullCounted, bareMs = bareSeconds * 1000.0 / bareCounted;
    state.counters["ms_per_frame"] = fullMs;
    state.counters["round_trip_ms"] = bareMs;
    if (bareMs > 0)
        state.counters["x_round_trip"] = fullMs / bareMs;
}

void bareRoundTrip(benchmark::State& state) { render_bench::bareRoundTrip(state, kPolicy); }
void stretchXY(benchmark::State& state) { fullRender(state, 1); }  // "Stretch XY"
void repeatXY(benchmark::State& state) { fullRender(state, 2); }   // "Repeat XY"

#define BL_FRAME_SIZES(name, timing) \
    BENCHMARK(name)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->timing()->MinTime(3.0)

BL_FRAME_SIZES(bareRoundTrip, UseRealTime);
BL_FRAME_SIZES(stretchXY, UseManualTime);
BL_FRAME_SIZES(repeatXY, UseManualTime);

}  // namespace

BENCHMARK_MAIN();
