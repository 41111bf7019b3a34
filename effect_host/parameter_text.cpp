/*
 * Turns command-line text into parameter values, and declared parameters into text for listings
 * and messages. setValueFromText dispatches on the declared kind and parses strictly with
 * readInteger or readDecimal. It checks the result against the declared valid range (Valid) or
 * only the value's type (Any), and stores it through the ParameterStore setter for that kind. On
 * failure, refuse builds the message from accepted, which also produces acceptedText. defaultText
 * and formatDecimal format declared defaults in the same notation the command line reads.
 */
#include "effect_host/parameter_text.h"

#include "effect_host/fixed_point.h"
#include "effect_host/host_error.h"
#include "effect_host/number_text.h"
#include "effect_host/shown_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>

namespace Brightloom::EffectHost {

namespace {

// The unsigned char cast keeps std::tolower defined for bytes above 127.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

std::string percentNote(const PF_FloatSliderDef& slider) {
    return slider.display_flags & PF_ValueDisplayFlag_PERCENT ? " (per cent)" : "";
}

std::string between(const std::string& low, const std::string& high) { return "from " + low + " to " + high; }

std::string fixedRange(PF_Fixed low, PF_Fixed high) {
    return between(formatDecimal(fromFixedPoint(low)), formatDecimal(fromFixedPoint(high)));
}

// Declared choices without a listed name show as their number only. Names "Stretch XY|Repeat XY"
// with two choices give "\"Stretch XY\" (1) or \"Repeat XY\" (2)". With three or more, commas come
// first and " or " comes before the last.
std::string choicesText(const Parameter& parameter) {
    const auto names = choiceNames(parameter.choices);
    const int count = parameter.declared.u.pd.num_choices;
    std::string text;
    for (int choice = 1; choice <= count; ++choice) {
        text += choice == 1 ? "" : choice == count ? " or " : ", ";
        text += std::size_t(choice) <= names.size() ? "\"" + names[std::size_t(choice - 1)] + "\" (" : "(";
        text += std::to_string(choice) + ")";
    }
    return count > 0 ? text : "no choice (the effect declares none)";
}

// What a kind takes, within `range`.
std::string accepted(const Parameter& parameter, ValueRange range) {
    // Under Any, sliders show the whole int range and fixed kinds the whole 16.16 range. Angles
    // and points always show the whole range, because setValueFromText checks no declared range
    // for them.
    const PF_ParamDef& def = parameter.declared;
    const bool valid = range == ValueRange::Valid;
    switch (def.param_type) {
    case PF_Param_SLIDER:
        return "a whole number " +
               (valid ? between(std::to_string(def.u.sd.valid_min), std::to_string(def.u.sd.valid_max))
                      : between(std::to_string(INT_MIN), std::to_string(INT_MAX)));
    case PF_Param_FIX_SLIDER:
        return "a number " +
               (valid ? fixedRange(def.u.fd.valid_min, def.u.fd.valid_max) : fixedRange(INT_MIN, INT_MAX));
    case PF_Param_FLOAT_SLIDER:
        return valid ? "a number " + between(formatDecimal(def.u.fs_d.valid_min), formatDecimal(def.u.fs_d.valid_max)) +
                           percentNote(def.u.fs_d)
                     : "a number";
    case PF_Param_ANGLE: return "degrees " + fixedRange(INT_MIN, INT_MAX);
    case PF_Param_CHECKBOX: return "on or off (or 1 or 0)";
    case PF_Param_COLOR: return "a colour in hex, #RRGGBB or #AARRGGBB";
    case PF_Param_POINT: return "a point X,Y in pixels, each " + fixedRange(INT_MIN, INT_MAX);
    case PF_Param_POPUP: return valid ? choicesText(parameter) : "a choice's name or number";
    case PF_Param_LAYER: return "a PNG file, none or self";
    default: return "no value";
    }
}

// A popup under Valid reads "Mode is one of \"A\" (1) or \"B\" (2), not 'x'". Every other case
// reads "Amount takes a whole number from 0 to 100, not 'x'".
[[noreturn]] void refuse(const Parameter& parameter, ValueRange range, const std::string& label,
                         const std::string& text) {
    const std::string takes =
        parameter.declared.param_type == PF_Param_POPUP && range == ValueRange::Valid ? " is one of " : " takes ";
    throw HostError(label + takes + accepted(parameter, range) + ", not '" + shownText(text) + "'");
}

// The fixed-point value of a decimal text, within [low, high]; nothing when it is not one.
std::optional<PF_Fixed> fixedWithin(const std::string& text, double scale, PF_Fixed low, PF_Fixed high) {
    const DecimalRead read = readDecimal(text);
    if (read.status != NumberText::Ok)
        return std::nullopt;
    const std::optional<PF_Fixed> fixed = toFixedPoint(read.value * scale);
    if (!fixed || *fixed < low || *fixed > high)
        return std::nullopt;
    return fixed;
}

std::optional<PF_Pixel> colourFromHex(const std::string& text) {
    // The '#' is optional; exactly 6 or 8 hex digits are accepted.
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if ((digits.size() != 6 && digits.size() != 8) ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    unsigned long value = 0;
    // The result of from_chars is not checked: the text is already known to be 6 or 8 hex digits,
    // and 32 bits fit in unsigned long.
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    const auto byte = [value](int shift) { return static_cast<A_u_char>((value >> shift) & 0xFF); };
    // Six digits get an opaque 255 as the leading byte. Eight digits supply it from their first
    // two, so "80FF0000" gives 0x80, 0xFF, 0, 0.
    return PF_Pixel{digits.size() == 8 ? byte(24) : A_u_char(255), byte(16), byte(8), byte(0)};
}

std::optional<int> popupChoice(const Parameter& parameter, const std::string& text, ValueRange range) {
    const auto names = choiceNames(parameter.choices);
    // Only choices that are both declared and named can be matched by name. A negative declared
    // count clamps to 0.
    const std::size_t count =
        std::min(names.size(), std::size_t(std::max<A_short>(parameter.declared.u.pd.num_choices, 0)));
    // Every name is tried with exact case before any name is tried in any case.
    for (const bool ignoreCase : {false, true})
        for (std::size_t i = 0; i < count; ++i)
            if (ignoreCase ? lowered(names[i]) == lowered(text) : names[i] == text)
                return int(i + 1);
    // A number is tried only after no name matched. Under Any it may be any int, even 0 or beyond
    // the choices.
    const IntegerRead number = readInteger(text);
    const std::int64_t low = range == ValueRange::Valid ? 1 : INT_MIN;
    const std::int64_t high = range == ValueRange::Valid ? parameter.declared.u.pd.num_choices : INT_MAX;
    if (number.status != NumberText::Ok || number.value < low || number.value > high)
        return std::nullopt;
    return int(number.value);
}

}  // namespace

// Fixed notation always has a '.' with 5 digits after it, so trimming zeros stops at the point and
// never eats integer digits: "-400.00000" gives "-400" and "0.05000" gives "0.05". A tiny negative
// value gives "-0", which becomes "0". 400 bytes hold the largest double in fixed notation; on any
// error the value goes through std::to_string instead.
std::string formatDecimal(double value) {
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 5);
    if (error != std::errc())
        return std::to_string(value);
    std::string result(text, end);
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result == "-0" ? "0" : result;
}

const char* kindName(PF_ParamType type) {
    switch (type) {
    case PF_Param_LAYER: return "layer";
    case PF_Param_SLIDER: return "slider";
    case PF_Param_FIX_SLIDER: return "fixed slider";
    case PF_Param_ANGLE: return "angle";
    case PF_Param_CHECKBOX: return "checkbox";
    case PF_Param_COLOR: return "colour";
    case PF_Param_POINT: return "point";
    case PF_Param_POPUP: return "popup";
    case PF_Param_FLOAT_SLIDER: return "float slider";
    case PF_Param_GROUP_START: return "group start";
    case PF_Param_GROUP_END: return "group end";
    default: return "unknown";
    }
}

std::string acceptedText(const Parameter& parameter) { return accepted(parameter, ValueRange::Valid); }

// Colours print as #AARRGGBB. A popup default with no listed name prints as its number. Point
// defaults print as per cent of the layer.
std::string defaultText(const Parameter& parameter) {
    const PF_ParamDef& def = parameter.declared;
    switch (def.param_type) {
    case PF_Param_SLIDER: return std::to_string(def.u.sd.dephault);
    case PF_Param_FIX_SLIDER: return formatDecimal(fromFixedPoint(def.u.fd.dephault));
    case PF_Param_FLOAT_SLIDER: return formatDecimal(def.u.fs_d.dephault);
    case PF_Param_ANGLE: return formatDecimal(fromFixedPoint(def.u.ad.dephault));
    case PF_Param_CHECKBOX: return def.u.bd.dephault ? "on" : "off";
    case PF_Param_COLOR: {
        const PF_Pixel& c = def.u.cd.dephault;
        char text[16];
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", c.alpha, c.red, c.green, c.blue);
        return text;
    }
    case PF_Param_POINT:
        return formatDecimal(fromFixedPoint(def.u.td.x_dephault)) + " %, " +
               formatDecimal(fromFixedPoint(def.u.td.y_dephault)) + " % of the layer";
    case PF_Param_POPUP: {
        const auto names = choiceNames(parameter.choices);
        const int choice = def.u.pd.dephault;
        return choice >= 1 && std::size_t(choice) <= names.size() ? names[std::size_t(choice - 1)]
                                                                  : std::to_string(choice);
    }
    case PF_Param_LAYER: return def.u.ld.dephault == PF_LayerDefault_MYSELF ? "self" : "none";
    default: return "";
    }
}

void setValueFromText(ParameterStore& store, int index, const std::string& text, ValueRange range,
                      const std::string& label, double pointScale) {
    const Parameter& parameter = store.at(index);
    const PF_ParamDef& def = parameter.declared;
    const bool valid = range == ValueRange::Valid;
    switch (def.param_type) {
    case PF_Param_SLIDER: {
        const IntegerRead number = readInteger(text);
        // The bounds are 64-bit so INT_MIN and INT_MAX compare exactly with a parsed 64-bit value.
        // After the check, the cast to int cannot overflow.
        const std::int64_t low = valid ? def.u.sd.valid_min : INT_MIN;
        const std::int64_t high = valid ? def.u.sd.valid_max : INT_MAX;
        if (number.status != NumberText::Ok || number.value < low || number.value > high)
            refuse(parameter, range, label, text);
        store.setSlider(index, int(number.value));
        return;
    }
    case PF_Param_FIX_SLIDER: {
        const auto fixed =
            fixedWithin(text, 1.0, valid ? def.u.fd.valid_min : INT_MIN, valid ? def.u.fd.valid_max : INT_MAX);
        if (!fixed)
            refuse(parameter, range, label, text);
        store.setFixedSlider(index, fromFixedPoint(*fixed));
        return;
    }
    case PF_Param_FLOAT_SLIDER: {
        // The value the effect will read is the double stored, so that is what the range is compared with.
        const DecimalRead number = readDecimal(text);
        // Under Any, any number readDecimal accepts is stored.
        if (number.status != NumberText::Ok || (valid && !floatSliderRangeHolds(def.u.fs_d, number.value)))
            refuse(parameter, range, label, text);
        store.setFloatSlider(index, number.value);
        return;
    }
    case PF_Param_ANGLE: {
        // Angles have no declared range, so Valid and Any both allow the whole 16.16 range.
        const auto fixed = fixedWithin(text, 1.0, INT_MIN, INT_MAX);
        if (!fixed)
            refuse(parameter, range, label, text);
        store.setAngle(index, fromFixedPoint(*fixed));
        return;
    }
    case PF_Param_CHECKBOX: {
        // "ON", "Off", "1" and "0" are all accepted; anything else is refused.
        const std::string word = lowered(text);
        if (word != "on" && word != "off" && word != "1" && word != "0")
            refuse(parameter, range, label, text);
        store.setCheckbox(index, word == "on" || word == "1");
        return;
    }
    case PF_Param_COLOR: {
        const auto colour = colourFromHex(text);
        if (!colour)
            refuse(parameter, range, label, text);
        store.setColor(index, *colour);
        return;
    }
    case PF_Param_POINT: {
        // Pixels of the full-size canvas, each within 16.16; a scale below 1 keeps them there.
        const auto comma = text.find(',');
        // The text splits at the first comma, so "10,20" gives 10 and 20, while in "10,20,30" the
        // y part "20,30" fails to read.
        const std::string x = text.substr(0, comma);
        const std::string y = comma == std::string::npos ? std::string() : text.substr(comma + 1);
        if (comma == std::string::npos || !fixedWithin(x, 1.0, INT_MIN, INT_MAX) ||
            !fixedWithin(y, 1.0, INT_MIN, INT_MAX))
            refuse(parameter, range, label, text);
        // Both parts were checked at scale 1, so here they are read again and scaled. With
        // pointScale at most 1 they still fit, and otherwise setPoint's conversion throws.
        store.setPoint(index, readDecimal(x).value * pointScale, readDecimal(y).value * pointScale);
        return;
    }
    case PF_Param_POPUP: {
        const auto choice = popupChoice(parameter, text, range);
        if (!choice)
            refuse(parameter, range, label, text);
        store.setPopup(index, *choice);
        return;
    }
    // Layers, group markers and any other kind end up here.
    default: throw HostError(label + " is a " + kindName(def.param_type) + " and takes no value from text");
    }
}

}  // namespace Brightloom::EffectHost
