// BL Mount Box's full render through the entry point at HD and 4K, "Stretch XY" and "Repeat XY" (a 64 x 64
// frame layer with margins of 16, so a 32-pixel middle; a content layer of the canvas's size), beside the
// GL core's bare round trip at the same sizes in the same run. x_round_trip is the full render's time over
// the bare round trip's.
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include <benchmark/benchmark.h>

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
                frame.at(x, y) = Pixel{255, std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t(x < 16 || x >= 48 ? 255 : 0)};
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                content.at(x, y) = Pixel{255, std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y)};
        values = {{kParamFrameScaleType, frameChoice}, {kParamContentScaleType, 2}, {kParamContentOrder, 1},
                  {kParamMarginTop, 16},  {kParamMarginBottom, 16},  {kParamMarginLeft, 16},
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

private:
    static PF_Err checkout(PF_ProgPtr, PF_ParamIndex index, A_long, A_long, A_u_long, PF_ParamDef* def) {
        if (index == kParamFrameLayer) def->u.ld = *current->frame.world();
        else if (index == kParamContentLayer) def->u.ld = *current->content.world();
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

// The bare round trip's ms per frame, by policy and size, from the runs before.
std::map<std::pair<AllocatorPolicy, std::int64_t>, double> roundTripMs;

void roundTrip(benchmark::State& state, AllocatorPolicy policy) {
    roundTripMs[{policy, state.range(0)}] = render_bench::bareRoundTrip(state, policy);
}

void fullRender(benchmark::State& state, AllocatorPolicy policy, std::int32_t frameChoice) {
    if (!render_bench::useAllocatorPolicy(state, policy)) return;
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    RenderHost host(width, height, frameChoice);
    if (host.send(PF_Cmd_GLOBAL_SETUP) != PF_Err_NONE || host.send(PF_Cmd_RENDER) != PF_Err_NONE) {
        state.SkipWithError("the effect does not render");
        return;
    }
    // The opaque content fitted into the opening covers the canvas's centre.
    if (host.lastOutput().at(width / 2, height / 2).alpha != 255) state.SkipWithError("the render shows no content");
    const double ms = render_bench::timeFrames(state, std::int64_t{width} * height, [&] {
        if (host.send(PF_Cmd_RENDER) != PF_Err_NONE) state.SkipWithError("a render failed");
    });
    host.send(PF_Cmd_GLOBAL_SETDOWN);
    const auto bare = roundTripMs.find({policy, width});
    if (bare != roundTripMs.end() && bare->second > 0) state.counters["x_round_trip"] = ms / bare->second;
}

template <AllocatorPolicy policy>
void bareRoundTrip(benchmark::State& state) { roundTrip(state, policy); }
template <AllocatorPolicy policy>
void stretchXY(benchmark::State& state) { fullRender(state, policy, 1); }
template <AllocatorPolicy policy>
void repeatXY(benchmark::State& state) { fullRender(state, policy, 2); }

#define BL_FRAME_SIZES(name) \
    BENCHMARK(name)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)

// In this order: each policy's round trip first, and the default policy before the one that cannot be undone.
BL_FRAME_SIZES(bareRoundTrip<AllocatorPolicy::Default>);
BL_FRAME_SIZES(stretchXY<AllocatorPolicy::Default>);
BL_FRAME_SIZES(repeatXY<AllocatorPolicy::Default>);
BL_FRAME_SIZES(bareRoundTrip<AllocatorPolicy::LargeBuffersKept>);
BL_FRAME_SIZES(stretchXY<AllocatorPolicy::LargeBuffersKept>);
BL_FRAME_SIZES(repeatXY<AllocatorPolicy::LargeBuffersKept>);

}  // namespace

BENCHMARK_MAIN();
