// Places of the effect's parameters in the host's parameter array; each is also the parameter's id.
// Index 0 is the effect's own layer, supplied by the host.
#pragma once

#include <cstdint>

namespace Brightloom::MountBox {

enum ParamIndex : int32_t {
    kParamInput = 0,
    kParamFrameScaleType = 1,
    kParamFrameLayer = 2,
    kParamContentLayer = 3,
    kParamMarginGroupStart = 4,
    kParamMarginTop = 5,
    kParamMarginBottom = 6,
    kParamMarginLeft = 7,
    kParamMarginRight = 8,
    kParamMarginGroupEnd = 9,
    kParamContentScaleType = 10,
    kParamInsetGroupStart = 11,
    kParamInsetTop = 12,
    kParamInsetBottom = 13,
    kParamInsetLeft = 14,
    kParamInsetRight = 15,
    kParamInsetGroupEnd = 16,
    kParamContentOrder = 17,
    kParamCount = 18,  // the declared seventeen and the effect's own layer
};

}  // namespace Brightloom::MountBox
