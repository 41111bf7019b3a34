/*
 * Holds an effect's parameters by index: slot 0 is the effect's input layer, followed by each
 * declared parameter in order. declare copies an effect's PF_ParamDef and reports malformed
 * declarations as sentences in `problems` without rejecting them. Each Parameter keeps the
 * declaration unchanged and a separate current value, which the typed setters change only after
 * checking the kind. record builds the PF_ParamDef an effect reads, placing untouched points from
 * their per-cent defaults and resolving layers to a World. describeParameter turns each parameter
 * into one listing line.
 */
#include "effect_host/parameters.h"

#include "effect_host/fixed_point.h"
#include "effect_host/host_error.h"
#include "effect_host/parameter_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

namespace Brightloom::EffectHost {

namespace {

// strnlen never reads past `limit`, so text without a NUL within `limit` bytes is cut there and
// reported through `terminated`. A null pointer gives an empty string and counts as terminated.
std::string boundedCopy(const char* text, std::size_t limit, bool& terminated) {
    if (!text) {
        terminated = true;
        return {};
    }
    const std::size_t length = strnlen(text, limit);
    terminated = length < limit;
    return std::string(text, length);
}

// The shortest decimal that rounds to `bound`, as a double: 0.1 for 0.1f.
double writtenAs(float bound) {
    char text[64];
    // For a float, to_chars writes the shortest digits that read back as the same float. If
    // writing fails, the float's own value is returned.
    const auto [end, error] = std::to_chars(text, text + sizeof text, bound);
    double value = bound;
    if (error == std::errc())
        std::from_chars(text, end, value);
    return value;
}

// Throws, naming `what`, when the value lies outside 16.16.
PF_Fixed toFixed(double value, const std::string& what) {
    const std::optional<PF_Fixed> fixed = toFixedPoint(value);
    if (!fixed)
        throw HostError(what + ": " + std::to_string(value) + " does not fit in 16.16 fixed point");
    return *fixed;
}

}  // namespace

// Splits at each '|': "A|B" gives two names, "" gives one empty name, and "A||B" gives three with
// an empty middle. When bar is npos, the substr length wraps and takes the rest of the string.
std::vector<std::string> choiceNames(const std::string& choices) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto bar = choices.find('|', start);
        parts.push_back(choices.substr(start, bar - start));
        if (bar == std::string::npos)
            return parts;
        start = bar + 1;
    }
}

// Each bound widens to whichever of the float and its shortest decimal lies farther out. With
// valid_min 0.1f, a typed 0.1 is below the float as a double, but passes because the lower bound
// becomes 0.1.
bool floatSliderRangeHolds(const PF_FloatSliderDef& slider, double value) {
    const double low = std::min<double>(slider.valid_min, writtenAs(slider.valid_min));
    const double high = std::max<double>(slider.valid_max, writtenAs(slider.valid_max));
    return value >= low && value <= high;
}

// declare relies on "UNKNOWN" to reject types not listed here.
const char* paramTypeName(PF_ParamType type) {
    switch (type) {
    case PF_Param_LAYER: return "LAYER";
    case PF_Param_SLIDER: return "SLIDER";
    case PF_Param_FIX_SLIDER: return "FIX_SLIDER";
    case PF_Param_ANGLE: return "ANGLE";
    case PF_Param_CHECKBOX: return "CHECKBOX";
    case PF_Param_COLOR: return "COLOR";
    case PF_Param_POINT: return "POINT";
    case PF_Param_POPUP: return "POPUP";
    case PF_Param_NO_DATA: return "NO_DATA";
    case PF_Param_FLOAT_SLIDER: return "FLOAT_SLIDER";
    case PF_Param_GROUP_START: return "GROUP_START";
    case PF_Param_GROUP_END: return "GROUP_END";
    default: return "UNKNOWN";
    }
}

// Slot 0 is always the effect's input layer, with id 0. Its value starts as a copy of its
// declaration.
ParameterStore::ParameterStore() {
    Parameter input;
    input.declared.param_type = PF_Param_LAYER;
    input.declared.uu.id = 0;
    input.value = input.declared;
    params_.push_back(input);
}

// Drops every declared parameter and keeps slot 0.
void ParameterStore::clearDeclared() { params_.resize(1); }

const Parameter& ParameterStore::at(int index) const {
    if (!valid(index))
        throw HostError("no parameter " + std::to_string(index) + " (the effect has " + std::to_string(count()) + ")");
    return params_[static_cast<std::size_t>(index)];
}

// Delegates to the const overload so the bounds check and its message live in one place.
Parameter& ParameterStore::at(int index) {
    return const_cast<Parameter&>(static_cast<const ParameterStore&>(*this).at(index));
}

// The index must be -1 (append) or the next free index; anything else returns
// PF_Err_INVALID_INDEX. Unlisted types and NO_DATA return PF_Err_UNRECOGNIZED_PARAM_TYPE. Every
// other problem is only added to `problems`, and the parameter is still stored.
PF_Err ParameterStore::declare(PF_ParamIndex index, const PF_ParamDef& def, std::vector<std::string>& problems) {
    if (index != -1 && index != count())
        return PF_Err_INVALID_INDEX;
    if (std::string(paramTypeName(def.param_type)) == "UNKNOWN" || def.param_type == PF_Param_NO_DATA)
        return PF_Err_UNRECOGNIZED_PARAM_TYPE;

    Parameter parameter;
    parameter.declared = def;
    const std::string where = "parameter " + std::to_string(count());
    bool terminated = true;
    // Only the terminated flag is used. Forcing a NUL into the copy lets c_str and printf of the
    // name stop inside the array.
    boundedCopy(def.name, sizeof def.name, terminated);
    if (!terminated) {
        problems.push_back(where + ": name not terminated within " + std::to_string(sizeof def.name) + " bytes");
        parameter.declared.name[sizeof def.name - 1] = '\0';
    }

    switch (def.param_type) {
    case PF_Param_POPUP: {
        const PF_PopupDef& popup = def.u.pd;
        parameter.choices = boundedCopy(popup.u.namesptr, kMaxStringBytes, terminated);
        if (!popup.u.namesptr)
            problems.push_back(where + ": popup without choices");
        else if (!terminated)
            problems.push_back(where + ": popup choices not terminated");
        else if (static_cast<int>(choiceNames(parameter.choices).size()) != popup.num_choices)
            problems.push_back(where + ": popup declares " + std::to_string(popup.num_choices) + " choices but lists " +
                               std::to_string(choiceNames(parameter.choices).size()));
        // Checked even when the choices themselves were reported.
        if (popup.value < 1 || popup.value > popup.num_choices || popup.dephault < 1 ||
            popup.dephault > popup.num_choices)
            problems.push_back(where + ": popup value or default outside its choices");
        break;
    }
    case PF_Param_SLIDER: {
        const PF_SliderDef& slider = def.u.sd;
        if (slider.valid_min > slider.valid_max || slider.slider_min > slider.slider_max)
            problems.push_back(where + ": slider range reversed");
        if (slider.value < slider.valid_min || slider.value > slider.valid_max || slider.dephault < slider.valid_min ||
            slider.dephault > slider.valid_max)
            problems.push_back(where + ": slider value or default outside its valid range");
        break;
    }
    case PF_Param_FLOAT_SLIDER: {
        const PF_FloatSliderDef& slider = def.u.fs_d;
        if (slider.valid_min > slider.valid_max || slider.slider_min > slider.slider_max)
            problems.push_back(where + ": float slider range reversed");
        // Uses the widened bounds, so a default written as 0.1 against a 0.1f minimum is not
        // reported.
        if (!floatSliderRangeHolds(slider, slider.value) || !floatSliderRangeHolds(slider, slider.dephault))
            problems.push_back(where + ": float slider value or default outside its valid range");
        break;
    }
    case PF_Param_CHECKBOX:
        parameter.checkboxLabel = boundedCopy(def.u.bd.u.nameptr, kMaxStringBytes, terminated);
        if (!terminated)
            problems.push_back(where + ": checkbox label not terminated");
        break;
    default: break;
    }
    // The current value starts from the declaration after the name fix. Setters change only
    // `value`, never `declared`.
    parameter.value = parameter.declared;
    params_.push_back(parameter);
    return PF_Err_NONE;
}

// Every setter goes through this check, so a kind mismatch throws before anything is written.
Parameter& ParameterStore::typed(int index, PF_ParamType type) {
    Parameter& parameter = at(index);
    if (parameter.declared.param_type != type)
        throw HostError("parameter " + std::to_string(index) + " is a " + paramTypeName(parameter.declared.param_type) +
                        ", not a " + paramTypeName(type));
    return parameter;
}

void ParameterStore::setSlider(int index, int value) { typed(index, PF_Param_SLIDER).value.u.sd.value = value; }

void ParameterStore::setFixedSlider(int index, double value) {
    typed(index, PF_Param_FIX_SLIDER).value.u.fd.value = toFixed(value, "parameter " + std::to_string(index));
}

void ParameterStore::setFloatSlider(int index, double value) {
    typed(index, PF_Param_FLOAT_SLIDER).value.u.fs_d.value = value;
}

void ParameterStore::setAngle(int index, double degrees) {
    typed(index, PF_Param_ANGLE).value.u.ad.value = toFixed(degrees, "parameter " + std::to_string(index));
}

void ParameterStore::setCheckbox(int index, bool on) { typed(index, PF_Param_CHECKBOX).value.u.bd.value = on ? 1 : 0; }

void ParameterStore::setColor(int index, PF_Pixel color) { typed(index, PF_Param_COLOR).value.u.cd.value = color; }

void ParameterStore::setPoint(int index, double x, double y) {
    Parameter& parameter = typed(index, PF_Param_POINT);
    parameter.value.u.td.x_value = toFixed(x, "parameter " + std::to_string(index));
    parameter.value.u.td.y_value = toFixed(y, "parameter " + std::to_string(index));
    // Once set, record stops deriving the point from its per-cent default.
    parameter.pointSet = true;
}

void ParameterStore::setPopup(int index, int choice) { typed(index, PF_Param_POPUP).value.u.pd.value = choice; }

// The kind is checked before the index, so slot 0, a layer, gets the specific message. record
// dereferences the stored pointer later, so the World must still exist by then. A null world means
// no layer.
void ParameterStore::setLayer(int index, World* world) {
    Parameter& parameter = typed(index, PF_Param_LAYER);
    if (index == 0)
        throw HostError("parameter 0 is the effect's own layer; set the host's input world instead");
    parameter.layerSource = world ? LayerSource::World : LayerSource::None;
    parameter.layer = world;
}

void ParameterStore::setSelfLayer(int index) {
    Parameter& parameter = typed(index, PF_Param_LAYER);
    if (index == 0)
        throw HostError("parameter 0 is the effect's own layer already");
    parameter.layerSource = LayerSource::Self;
    parameter.layer = nullptr;
}

// Allowed for slot 0 as well, which record always resolves to the input anyway.
void ParameterStore::setDefaultLayer(int index) {
    Parameter& parameter = typed(index, PF_Param_LAYER);
    parameter.layerSource = LayerSource::Default;
    parameter.layer = nullptr;
}

// Uses Any, so only the value's type limits what text is taken.
void ParameterStore::setFromText(int index, const std::string& text) {
    setValueFromText(*this, index, text, ValueRange::Any, "parameter " + std::to_string(index));
}

PF_ParamDef ParameterStore::record(int index, const World& input) const {
    const Parameter& parameter = at(index);
    PF_ParamDef def = parameter.value;
    if (def.param_type == PF_Param_POINT && !parameter.pointSet) {
        // As a host places a point the user has not moved: its default is in per cent of the layer.
        const PF_PointDef& point = parameter.declared.u.td;
        // A default of 50 % on a 1920-pixel-wide input gives x 960. A result that does not fit in
        // 16.16 becomes 0.
        def.u.td.x_value = toFixedPoint(fromFixedPoint(point.x_dephault) * input.width() / 100.0).value_or(0);
        def.u.td.y_value = toFixedPoint(fromFixedPoint(point.y_dephault) * input.height() / 100.0).value_or(0);
    }
    if (def.param_type != PF_Param_LAYER)
        return def;
    const A_long dephault = parameter.declared.u.ld.dephault;
    const World* world = nullptr;
    // Slot 0 or Self gives the input, World gives the stored world, and Default with MYSELF gives
    // the input. Every other case gets a zeroed layer record.
    if (index == 0 || parameter.layerSource == LayerSource::Self)
        world = &input;
    else if (parameter.layerSource == LayerSource::World)
        world = parameter.layer;
    else if (parameter.layerSource == LayerSource::Default && dephault == PF_LayerDefault_MYSELF)
        world = &input;
    def.u.ld = world ? world->record() : PF_LayerDef{};
    // world->record() replaced the whole layer record, so the declared default is put back.
    def.u.ld.dephault = dephault;
    return def;
}

// Values of fixed kinds are divided by 65536 for display. A line too long for a buffer is cut by
// snprintf, not overflowed. Printing the name with %s relies on the NUL declare forces into it.
std::string describeParameter(const Parameter& parameter, int index) {
    const PF_ParamDef& def = parameter.declared;
    char line[512];
    std::snprintf(line, sizeof line, "%3d  %-12s  \"%s\"", index, paramTypeName(def.param_type), def.name);
    std::string text = line;
    const auto add = [&text](const char* format, auto... values) {
        char part[256];
        std::snprintf(part, sizeof part, format, values...);
        text += part;
    };
    switch (def.param_type) {
    case PF_Param_LAYER:
        if (index == 0)
            text += "  (the effect's own layer)";
        else
            add("  default %s", def.u.ld.dephault == PF_LayerDefault_MYSELF ? "this layer" : "none");
        break;
    case PF_Param_SLIDER:
        add("  value %d, default %d, valid %d..%d, slider %d..%d", def.u.sd.value, def.u.sd.dephault,
            def.u.sd.valid_min, def.u.sd.valid_max, def.u.sd.slider_min, def.u.sd.slider_max);
        break;
    case PF_Param_FIX_SLIDER:
        add("  value %g, default %g, valid %g..%g, slider %g..%g, precision %d", def.u.fd.value / 65536.0,
            def.u.fd.dephault / 65536.0, def.u.fd.valid_min / 65536.0, def.u.fd.valid_max / 65536.0,
            def.u.fd.slider_min / 65536.0, def.u.fd.slider_max / 65536.0, def.u.fd.precision);
        break;
    case PF_Param_FLOAT_SLIDER:
        add("  value %g, default %g, valid %g..%g, slider %g..%g, precision %d%s", def.u.fs_d.value,
            double(def.u.fs_d.dephault), double(def.u.fs_d.valid_min), double(def.u.fs_d.valid_max),
            double(def.u.fs_d.slider_min), double(def.u.fs_d.slider_max), def.u.fs_d.precision,
            def.u.fs_d.display_flags & PF_ValueDisplayFlag_PERCENT ? ", percent" : "");
        break;
    case PF_Param_ANGLE:
        add("  value %g, default %g degrees", def.u.ad.value / 65536.0, def.u.ad.dephault / 65536.0);
        break;
    case PF_Param_CHECKBOX:
        add("  value %d, default %d, label \"%s\"", def.u.bd.value, def.u.bd.dephault, parameter.checkboxLabel.c_str());
        break;
    case PF_Param_COLOR:
        add("  value %s, default %s", describePixel(def.u.cd.value).c_str(), describePixel(def.u.cd.dephault).c_str());
        break;
    case PF_Param_POINT:
        add("  value (%g, %g), default (%g, %g)", def.u.td.x_value / 65536.0, def.u.td.y_value / 65536.0,
            def.u.td.x_dephault / 65536.0, def.u.td.y_dephault / 65536.0);
        break;
    case PF_Param_POPUP:
        add("  value %d, default %d, %d choices \"%s\"", def.u.pd.value, def.u.pd.dephault, def.u.pd.num_choices,
            parameter.choices.c_str());
        break;
    default: break;
    }
    // Flags are shown only when some are set.
    if (def.flags != 0)
        add("  flags 0x%X", static_cast<unsigned>(def.flags));
    return text;
}

}  // namespace Brightloom::EffectHost
