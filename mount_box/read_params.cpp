#include "mount_box/read_params.h"

#include "mount_box/param_indices.h"

#include <cmath>
#include <cstring>

namespace Brightloom::MountBox {

namespace {

// Converts a checked-out record into the renderer's field; `denominator` scales pixels to the frame.
using Conversion = void (*)(const PF_ParamDef& def, double denominator, CompositeRenderer& renderer);

void frameScaleType(const PF_ParamDef& def, double, CompositeRenderer& renderer) {
    if (def.u.pd.value == 1) renderer.frameScaleMode = FrameScaleMode::Stretch;  // "Stretch XY"
    if (def.u.pd.value == 2) renderer.frameScaleMode = FrameScaleMode::RepeatXY;  // "Repeat XY"
}

void contentScaleType(const PF_ParamDef& def, double, CompositeRenderer& renderer) {
    switch (def.u.pd.value) {
        case 1:
            renderer.contentScaleMode = ContentScaleMode::AspectFill;
            break;
        case 2:
            renderer.contentScaleMode = ContentScaleMode::AspectFit;
            break;
        default:  // 3 is "Stretch"
            renderer.contentScaleMode = ContentScaleMode::Stretch;
            break;
    }
}

void contentOrder(const PF_ParamDef& def, double, CompositeRenderer& renderer) {
    if (def.u.pd.value == 1) renderer.contentOrder = ContentOrder::OnTop;
    if (def.u.pd.value == 2) renderer.contentOrder = ContentOrder::Behind;
}

// A slider in pixels of the full-size frame; the bottom and right margins round up, so that a border
// keeps at least its share of a downsampled pixel there.
template <float CompositeRenderer::*field, bool roundUp>
void pixels(const PF_ParamDef& def, double denominator, CompositeRenderer& renderer) {
    double value = static_cast<double>(def.u.sd.value) / denominator;
    if (roundUp) value = std::ceil(value);
    renderer.*field = static_cast<float>(value);
}

struct ParamRead {
    ParamIndex index;
    Conversion convert;
};

constexpr ParamRead kReads[] = {
    {kParamFrameScaleType, frameScaleType},
    {kParamContentScaleType, contentScaleType},
    {kParamContentOrder, contentOrder},
    {kParamMarginTop, pixels<&CompositeRenderer::marginTop, false>},
    {kParamMarginBottom, pixels<&CompositeRenderer::marginBottom, true>},
    {kParamMarginLeft, pixels<&CompositeRenderer::marginLeft, false>},
    {kParamMarginRight, pixels<&CompositeRenderer::marginRight, true>},
    {kParamInsetTop, pixels<&CompositeRenderer::insetTop, false>},
    {kParamInsetBottom, pixels<&CompositeRenderer::insetBottom, false>},
    {kParamInsetLeft, pixels<&CompositeRenderer::insetLeft, false>},
    {kParamInsetRight, pixels<&CompositeRenderer::insetRight, false>},
};

}  // namespace

PF_Err ReadParams(PF_InData* in_data, CompositeRenderer& renderer) {
    // Only the horizontal denominator is read: vertical lengths scale with it too.
    const A_u_long den = in_data->downsample_x.den;
    const double denominator = den == 0 ? 1.0 : static_cast<double>(den);
    PF_Err held = PF_Err_NONE;
    for (const ParamRead& read : kReads) {
        PF_ParamDef def;
        std::memset(&def, 0, sizeof def);
        if (held == PF_Err_NONE) {
            held = in_data->inter.checkout_param(in_data->effect_ref, read.index, in_data->current_time,
                                                 in_data->time_step, in_data->time_scale, &def);
        }
        read.convert(def, denominator, renderer);
        const PF_Err checkin = in_data->inter.checkin_param(in_data->effect_ref, &def);
        if (held == PF_Err_NONE) held = checkin;
    }
    return held;
}

}  // namespace Brightloom::MountBox
