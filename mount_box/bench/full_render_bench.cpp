// BL Mount Box's full render through the entry point at HD and 4K, "Stretch XY" and "Repeat XY" (a 64 x 64
// frame layer with margins of 16, so a 32-pixel middle; a content layer of the canvas's size), beside the
// GL core's bare round trip at the same sizes in the same run.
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
#include <cstring>
#include <map>

#include <benchmark/benchmark.h>

#include "gl_core/context_registry.h"
#include "mount_box/entry_point.h"
#include "mount_box/param_indices.h"
#include "render_test_support.h"
#include "round_trip_timing.h"

namespace {

using namespace Brightloom::MountBox;
using render_bench::AllocatorPolicy;
using render_test::Pixel;
using render_test::TestWorld;

// The host's side of a render: the records, the layers and the parameter values it hands out on check-out.
class RenderHost {
public:
    RenderHost(std::int32_t width, std::int32_t height, std::int32_t frameChoice)
        : frame(64, 64, 64 * 4), content(width, height, width * 4), output(width, height, width * 4) {
        current = this;
        for (std::int32_t y = 0; y < 64; ++y)
            for (std::int32_t x = 0; x < 64; ++x)
                frame.at(x, y) =
                    Pixel{255, std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t(x < 16 || x >= 48 ? 255 : 0)};
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                content.at(x, y) = Pixel{255, std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y)};
        values = {{kParamFrameScaleType, frameChoice},
                  {kParamContentScaleType, 2},
                  {kParamContentOrder, 1},
                  {kParamMarginTop, 16},
                  {kParamMarginBottom, 16},
                  {kParamMarginLeft, 16},
                  {kParamMarginRight, 16}};
        PF_InData* in = host.inData();
        in->inter.checkout_param = &checkout;
        in->inter.checkin_param = &checkin;
        in->downsample_x = in->downsample_y = {1, 1};
        in->time_scale = 30;
        std::memset(&ownLayer, 0, sizeof ownLayer);
        ownLayer.u.ld.width = width;
        ownLayer.u.ld.height = height;
        params[kParamInput] = &ownLayer;
        std::memset(&outData, 0, sizeof outData);
    }
    ~RenderHost() { current = nullptr; }

    PF_Err send(PF_Cmd command) {
        return EntryPointFunc(command, host.inData(), &outData, params, output.world(), nullptr);
    }
    const TestWorld& lastOutput() const { return output; }
    render_test::FakeHost& fakeHost() { return host; }
    TestWorld& contentWorld() { return content; }

private:
    static PF_Err checkout(PF_ProgPtr, PF_ParamIndex index, A_long, A_long, A_u_long, PF_ParamDef* def) {
        if (index == kParamFrameLayer)
            def->u.ld = *current->frame.world();
        else if (index == kParamContentLayer)
            def->u.ld = *current->content.world();
        else if (index == kParamFrameScaleType || index == kParamContentScaleType || index == kParamContentOrder)
            def->u.pd.value = current->values[index];
        else
            def->u.sd.value = current->values[index];
        return PF_Err_NONE;
    }
    static PF_Err checkin(PF_ProgPtr, PF_ParamDef*) { return PF_Err_NONE; }

    static inline RenderHost* current = nullptr;
    render_test::FakeHost host;  // pixel access and the handle suite
    TestWorld frame, content, output;
    std::map<int, int> values;
    PF_ParamDef ownLayer;
    PF_ParamDef* params[kParamCount] = {};
    PF_OutData outData;
};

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
    RenderHost host(width, height, frameChoice);
    if (host.send(PF_Cmd_GLOBAL_SETUP) != PF_Err_NONE || host.send(PF_Cmd_RENDER) != PF_Err_NONE) {
        state.SkipWithError("the effect does not render");
        return;
    }
    // The opaque content fitted into the opening covers the canvas's centre.
    if (host.lastOutput().at(width / 2, height / 2).alpha != 255)
        state.SkipWithError("the render shows no content");

    // The bare round trip in the context that the effect renders in on this thread.
    render_test::SamplingPass pass;
    TestWorld bareOutput(width, height, width * 4);
    const auto roundTrip = [&] {
        if (!render_test::core::ContextRegistry::contextForCurrentThread()->makeCurrent()) {
            state.SkipWithError("the effect's context cannot be made current");
            return;
        }
        render_test::renderRoundTrip(host.fakeHost(), pass, host.contentWorld(), bareOutput);
    };
    roundTrip();  // builds its program

    const auto render = [&] {
        if (host.send(PF_Cmd_RENDER) != PF_Err_NONE)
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
    host.send(PF_Cmd_GLOBAL_SETDOWN);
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
