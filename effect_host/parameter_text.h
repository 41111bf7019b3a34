// Parameter values written as text, by the parameter's kind, as the command line takes them:
//   popup         a choice's name (as written, else in any letter case) or its number 1..n
//   slider        a whole number
//   float slider  a decimal number (a percent slider takes the number shown: 50 for 50 %)
//   fixed slider  a decimal number
//   angle         degrees, a decimal number
//   checkbox      on or off, also 1 or 0
//   colour        hex #RRGGBB or #AARRGGBB, the # optional
//   point         X,Y in pixels
// Angles, points and fixed sliders are rounded to the nearest 1/65536 of the host's 16.16 fixed point.
// Layers and group markers take no value from text.
#pragma once

#include "effect_host/parameters.h"

#include <string>

namespace Brightloom::EffectHost {

enum class ValueRange {
    Valid,  // within the parameter's valid range or choices, as the command line demands
    Any,    // whatever the value's type holds, so that tests can reach an effect's handling of odd values
};

// Sets parameter `index` from `text`. `label` names the parameter in messages; a point's pixels are
// multiplied by `pointScale` (1/N, at most 1, when the host renders at 1/N). Throws HostError with a
// sentence naming what the parameter takes when the text does not fit.
void setValueFromText(ParameterStore& store, int index, const std::string& text, ValueRange range,
                      const std::string& label, double pointScale = 1.0);

// "popup", "slider", "float slider", "fixed slider", "angle", "checkbox", "colour", "point", "layer",
// "group start", "group end"; "unknown" otherwise.
const char* kindName(PF_ParamType type);
// What the parameter's value is written as, with its valid range or choices: "a whole number from -2000 to
// 2000", "\"Stretch XY\" (1) or \"Repeat XY\" (2)".
std::string acceptedText(const Parameter& parameter);
// The declared default as the command line writes it: "0", "Stretch XY", "#FFFF0064", "50 %, 50 % of the
// layer", "none".
std::string defaultText(const Parameter& parameter);
// A decimal number rounded to 5 places, without trailing zeros: "0.05", "-400", "32767.99998".
std::string formatDecimal(double value);

}  // namespace Brightloom::EffectHost
