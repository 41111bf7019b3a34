#include "mount_box/read_params.h"

#include "mount_box/param_indices.h"

#include <cmath>
#include <cstring>

namespace Brightloom::MountBox {

namespace {

// Converts a checked-out record into its field; `denominator` scales pixels to the frame.
using Conversion = void (*)(const PF_ParamDef& def, double denominator, CompositeParameters& values);

void frameScaleType(const PF_ParamDef& def, double, CompositeParameters& values) {
    if (def.u.pd.value == 1)
        values.frameScaleMode = FrameScaleMode::Stretch;  // "Stretch XY"
    if (def.u.pd.value == 2)
        values.frameScaleMode = FrameScaleMode::RepeatXY;  // "Repeat XY"
}

void contentScaleType(const PF_ParamDef& def, double, CompositeParameters& values) {
    switch (def.u.pd.value) {
    case 1: values.contentScaleMode = ContentScaleMode::AspectFill; break;
    case 2: values.contentScaleMode = ContentScaleMode::AspectFit; break;
    default:  // 3 is "Stretch"
        values.contentScaleMode = ContentScaleMode::Stretch;
        break;
    }
}

void contentOrder(const PF_ParamDef& def, double, CompositeParameters& values) {
    if (def.u.pd.value == 1)
        values.contentOrder = ContentOrder::OnTop;
    if (def.u.pd.value == 2)
        values.contentOrder = ContentOrder::Behind;
}

// A slider in pixels of the full-size frame; the bottom and right margins round up, so that a border
// keeps at least its share of a downsampled pixel there.
template <float CompositeParameters::*field, bool roundUp>
void pixels(const PF_ParamDef& def, double denominator, CompositeParameters& values) {
    double value = static_cast<double>(def.u.sd.value) / denominator;
    if (roundUp)
        value = std::ceil(value);
    values.*field = static_cast<float>(value);
}

struct ParamRead {
    ParamIndex index;
    Conversion convert;
};

constexpr ParamRead kReads[] = {
    {kParamFrameScaleType, frameScaleType},
    {kParamContentScaleType, contentScaleType},
    {kParamContentOrder, contentOrder},
    {kParamMarginTop, pixels<&CompositeParameters::marginTop, false>},
    {kParamMarginBottom, pixels<&CompositeParameters::marginBottom, true>},
    {kParamMarginLeft, pixels<&CompositeParameters::marginLeft, false>},
    {kParamMarginRight, pixels<&CompositeParameters::marginRight, true>},
    {kParamInsetTop, pixels<&CompositeParameters::insetTop, false>},
    {kParamInsetBottom, pixels<&CompositeParameters::insetBottom, false>},
    {kParamInsetLeft, pixels<&CompositeParameters::insetLeft, false>},
    {kParamInsetRight, pixels<&CompositeParameters::insetRight, false>},
};

}  // namespace

PF_Err ReadParams(PF_InData* in_data, CompositeParameters& values) {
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
        read.convert(def, denominator, values);
        const PF_Err checkin = in_data->inter.checkin_param(in_data->effect_ref, &def);
        if (held == PF_Err_NONE)
            held = checkin;
    }
    return held;
}

}  // namespace Brightloom::MountBox
