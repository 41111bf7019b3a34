// Declares the effect's seventeen parameters to the host, in index order.
#include "gl_core/effect_commands.h"
#include "mount_box/commands.h"
#include "mount_box/param_indices.h"

namespace Brightloom::MountBox {

namespace {

// One row of the parameter table. Popups use the choice fields, sliders the range fields.
struct ParamDeclaration {
    ParamIndex index;
    PF_ParamType type;
    const char* name;  // null: the name stays empty (group ends)
    A_short numChoices;
    A_short defaultChoice;
    const char* choices;  // separated by '|'
    PF_ParamValue validMin, validMax, sliderMin, sliderMax;
};

constexpr ParamDeclaration popup(ParamIndex index, const char* name, A_short numChoices, A_short defaultChoice,
                                 const char* choices) {
    return {index, PF_Param_POPUP, name, numChoices, defaultChoice, choices, 0, 0, 0, 0};
}
constexpr ParamDeclaration layer(ParamIndex index, const char* name) {
    return {index, PF_Param_LAYER, name, 0, 0, nullptr, 0, 0, 0, 0};
}
constexpr ParamDeclaration groupStart(ParamIndex index, const char* name) {
    return {index, PF_Param_GROUP_START, name, 0, 0, nullptr, 0, 0, 0, 0};
}
constexpr ParamDeclaration groupEnd(ParamIndex index) {
    return {index, PF_Param_GROUP_END, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
}
constexpr ParamDeclaration slider(ParamIndex index, const char* name, PF_ParamValue validMin, PF_ParamValue validMax,
                                  PF_ParamValue sliderMin, PF_ParamValue sliderMax) {
    return {index, PF_Param_SLIDER, name, 0, 0, nullptr, validMin, validMax, sliderMin, sliderMax};
}

// Margins may pull the frame's border inwards (negative); insets only shrink the content's opening.
constexpr ParamDeclaration kParameters[] = {
    popup(kParamFrameScaleType, "Frame Scale Type", 2, 1, "Stretch XY|Repeat XY"),
    layer(kParamFrameLayer, "Frame Layer"),
    layer(kParamContentLayer, "Content Layer"),
    groupStart(kParamMarginGroupStart, "Margin"),
    slider(kParamMarginTop, "Top", -2000, 2000, 0, 500),
    slider(kParamMarginBottom, "Bottom", -2000, 2000, 0, 500),
    slider(kParamMarginLeft, "Left", -2000, 2000, 0, 500),
    slider(kParamMarginRight, "Right", -2000, 2000, 0, 500),
    groupEnd(kParamMarginGroupEnd),
    popup(kParamContentScaleType, "Content Scale Type", 3, 2, "Aspect Fill|Aspect Fit|Stretch"),
    groupStart(kParamInsetGroupStart, "Content Inset"),
    slider(kParamInsetTop, "Top", 0, 2000, 0, 500),
    slider(kParamInsetBottom, "Bottom", 0, 2000, 0, 500),
    slider(kParamInsetLeft, "Left", 0, 2000, 0, 500),
    slider(kParamInsetRight, "Right", 0, 2000, 0, 500),
    groupEnd(kParamInsetGroupEnd),
    popup(kParamContentOrder, "Content Order", 2, 1, "On Top|Behind"),
};
static_assert(sizeof kParameters / sizeof kParameters[0] == kParamCount - 1, "every index but the input layer");

// What each kind carries beyond identifier, kind and name.
void fillValues(const ParamDeclaration& declaration, PF_ParamDef& def) {
    switch (declaration.type) {
    case PF_Param_POPUP:
        def.u.pd.value = declaration.defaultChoice;
        def.u.pd.dephault = declaration.defaultChoice;
        def.u.pd.num_choices = declaration.numChoices;
        def.u.pd.u.namesptr = declaration.choices;
        // The host reports every change; the effect answers that command with no action.
        def.flags = PF_ParamFlag_SUPERVISE;
        break;
    case PF_Param_SLIDER:
        def.u.sd.valid_min = declaration.validMin;
        def.u.sd.valid_max = declaration.validMax;
        def.u.sd.slider_min = declaration.sliderMin;
        def.u.sd.slider_max = declaration.sliderMax;
        break;
    case PF_Param_LAYER: def.u.ld.dephault = PF_LayerDefault_NONE; break;
    default: break;  // group markers carry nothing more
    }
}

}  // namespace

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data) {
    return paramsSetupCommand(in_data, out_data, kParameters, &fillValues);
}

}  // namespace Brightloom::MountBox
