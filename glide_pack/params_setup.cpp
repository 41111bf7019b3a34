// Declares the effect's thirty-four parameters to the host, in index order.
#include "gl_core/effect_commands.h"
#include "glide_pack/commands.h"
#include "glide_pack/param_indices.h"

namespace Brightloom::GlidePack {

namespace {

// The choices follow LayerMode's values, so host choice n is mode n - 1; the default
// kLayerModeMirror + 1 = 3 picks Mirror.
constexpr const char* kLayerModeChoices = "Normal|Repeat|Mirror";
// Ping Pong comes first, matching kPingPong = 0 and kStaticEnd = 1 once the host's choice is
// lowered by one.
constexpr const char* kProgressModeChoices = "Ping Pong|Static End";
constexpr const char* kNoLabel = "";
// 50 << 16 = 3276800, so both coordinates of the point start at 50.0, the middle of the layer.
constexpr PF_Fixed kLayerMiddle = 50 << 16;  // per cent of the layer's width and height, 16.16
// fillValues hands this to every float slider; no other kind uses it.
constexpr PF_FpShort kCurveTolerance = 0.05f;
constexpr PF_Pixel kDefaultTint{255, 255, 0, 100};  // alpha, red, green, blue

// One row of the parameter table; each kind reads the fields it needs.
struct ParamDeclaration {
    ParamIndex index;
    PF_ParamType type;
    const char* name;  // null: the name stays empty (group ends)
    // Popups.
    A_short numChoices = 0;
    A_short defaultChoice = 0;
    const char* choices = nullptr;
    // Float sliders.
    PF_FpShort validMin = 0, validMax = 0, sliderMin = 0, sliderMax = 0;
    A_short precision = 0;
    A_short displayFlags = 0;
};

// Used for kinds with no table fields. Their starting values come from fillValues' switch on the
// type, and a group end gets no name.
constexpr ParamDeclaration marker(ParamIndex index, PF_ParamType type, const char* name = nullptr) {
    return {index, type, name};
}
constexpr ParamDeclaration popup(ParamIndex index, const char* name, A_short numChoices, A_short defaultChoice,
                                 const char* choices) {
    ParamDeclaration declaration{index, PF_Param_POPUP, name};
    declaration.numChoices = numChoices;
    declaration.defaultChoice = defaultChoice;
    declaration.choices = choices;
    return declaration;
}
// The two-choice Ping Pong / Static End popup shared by the offset, scale, rotation and distortion
// modes, starting on Ping Pong.
constexpr ParamDeclaration modePopup(ParamIndex index, const char* name) {
    return popup(index, name, 2, kPingPong + 1, kProgressModeChoices);
}
constexpr ParamDeclaration slider(ParamIndex index, const char* name, PF_FpShort validMin, PF_FpShort validMax,
                                  PF_FpShort sliderMin, PF_FpShort sliderMax, A_short precision, A_short displayFlags) {
    ParamDeclaration declaration{index, PF_Param_FLOAT_SLIDER, name};
    declaration.validMin = validMin;
    declaration.validMax = validMax;
    declaration.sliderMin = sliderMin;
    declaration.sliderMax = sliderMax;
    declaration.precision = precision;
    declaration.displayFlags = displayFlags;
    return declaration;
}
// A float slider whose slider spans its whole valid range, shown as per cent. readPercentParam
// divides the value by 100, so a Progress of 37 reaches the renderer as 0.37.
constexpr ParamDeclaration percent(ParamIndex index, const char* name, PF_FpShort low, PF_FpShort high,
                                   A_short precision) {
    return slider(index, name, low, high, low, high, precision, PF_ValueDisplayFlag_PERCENT);
}

// One row per parameter from index 1 to 34, in index order; index 0, the effect's own layer, is
// not declared here.
constexpr ParamDeclaration kParameters[] = {
    marker(kParamTargetLayer, PF_Param_LAYER, "Target Layer"),
    popup(kParamLayerMode, "Layer Mode", 3, kLayerModeMirror + 1, kLayerModeChoices),
    percent(kParamProgress, "Progress", 0, 100, 1),
    marker(kParamTransformGroupStart, PF_Param_GROUP_START, "Transform"),
    marker(kParamCenter, PF_Param_POINT, "Center"),
    percent(kParamOffsetX, "Offset X", -400, 400, 1),
    percent(kParamOffsetY, "Offset Y", -400, 400, 1),
    modePopup(kParamOffsetMode, "Offset Mode"),
    percent(kParamScaleX, "Scale X", -400, 400, 1),
    percent(kParamScaleY, "Scale Y", -400, 400, 1),
    modePopup(kParamScaleMode, "Scale Mode"),
    marker(kParamRotation, PF_Param_ANGLE, "Rotation"),
    modePopup(kParamRotationMode, "Rotation Mode"),
    marker(kParamTransformGroupEnd, PF_Param_GROUP_END),
    marker(kParamWiggleGroupStart, PF_Param_GROUP_START, "Wiggle"),
    // The one slider whose valid range reaches beyond its slider.
    slider(kParamWigglePosition, "Wiggle Position", 0, 1000, 0, 300, 1, PF_ValueDisplayFlag_NONE),
    marker(kParamWiggleRotation, PF_Param_ANGLE, "Wiggle Rotation"),
    percent(kParamWiggleScale, "Wiggle Scale", 0, 100, 1),
    slider(kParamWiggleFrequency, "Wiggle Frequency", 0, 100, 0, 100, 0, PF_ValueDisplayFlag_NONE),
    marker(kParamUniformWiggle, PF_Param_CHECKBOX, "Uniform Wiggle"),
    marker(kParamWiggleGroupEnd, PF_Param_GROUP_END),
    marker(kParamLensGroupStart, PF_Param_GROUP_START, "Lens Distortion"),
    percent(kParamDistortionScale, "Distortion Scale", -100, 100, 1),
    percent(kParamChromaticAberrationScale, "Chromatic Aberration Scale", -100, 100, 1),
    modePopup(kParamDistortionMode, "Distortion Mode"),
    marker(kParamLensGroupEnd, PF_Param_GROUP_END),
    marker(kParamColorGroupStart, PF_Param_GROUP_START, "Color"),
    marker(kParamTintColor, PF_Param_COLOR, "Tint Color"),
    percent(kParamTintStrength, "Tint Strength", 0, 100, 0),
    percent(kParamHue, "Hue", 0, 100, 0),
    percent(kParamSaturation, "Saturation", -100, 100, 0),
    percent(kParamBrightness, "Brightness", 0, 100, 0),
    percent(kParamContrast, "Contrast", -100, 100, 0),
    marker(kParamColorGroupEnd, PF_Param_GROUP_END),
};
// This checks only the row count, so reordered or repeated indices still pass. A new parameter
// needs its row, its enum value and a raised kParamCount together.
static_assert(sizeof kParameters / sizeof kParameters[0] == kParamCount - 1, "every index but the input layer");

// What each kind carries beyond identifier, kind and name.
void fillValues(const ParamDeclaration& declaration, PF_ParamDef& def) {
    // Writes only the member of the def.u union that belongs to the row's kind.
    switch (declaration.type) {
    case PF_Param_LAYER:
        // Until the user picks another layer, the target is the effect's own.
        def.u.ld.dephault = PF_LayerDefault_MYSELF;
        break;
    case PF_Param_POPUP:
        // Value and default both take the 1-based default choice, so a new instance starts on it.
        def.u.pd.value = declaration.defaultChoice;
        def.u.pd.dephault = declaration.defaultChoice;
        def.u.pd.num_choices = declaration.numChoices;
        // Points at a string literal, which lives as long as the program.
        def.u.pd.u.namesptr = declaration.choices;
        break;
    case PF_Param_FLOAT_SLIDER:
        def.u.fs_d.valid_min = declaration.validMin;
        def.u.fs_d.valid_max = declaration.validMax;
        def.u.fs_d.slider_min = declaration.sliderMin;
        def.u.fs_d.slider_max = declaration.sliderMax;
        def.u.fs_d.precision = declaration.precision;
        def.u.fs_d.display_flags = declaration.displayFlags;
        def.u.fs_d.curve_tolerance = kCurveTolerance;
        break;
    case PF_Param_POINT:
        // x and y both get the 16.16 middle value, as the current value and as the default.
        def.u.td.x_value = def.u.td.y_value = kLayerMiddle;
        def.u.td.x_dephault = def.u.td.y_dephault = kLayerMiddle;
        def.u.td.restrict_bounds = 1;
        break;
    // The checkbox's label is given a string instead of leaving the pointer unset.
    case PF_Param_CHECKBOX: def.u.bd.u.nameptr = kNoLabel; break;
    case PF_Param_COLOR:
        // Value and default both take kDefaultTint: alpha 255, red 255, green 0, blue 100.
        def.u.cd.value = kDefaultTint;
        def.u.cd.dephault = kDefaultTint;
        break;
    default: break;  // angles start at 0 degrees; group markers carry nothing more
    }
}

}  // namespace

// Hands the table and fillValues to the GL core's shared parameter command.
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data) {
    return paramsSetupCommand(in_data, out_data, kParameters, &fillValues);
}

}  // namespace Brightloom::GlidePack
