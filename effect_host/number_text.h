// Numbers typed on the command line, read strictly: the whole text and nothing else (no spaces, no hex, no
// infinities), and a number too large for its type is reported as such instead of wrapping.
#pragma once

#include <cstdint>
#include <string_view>

namespace Brightloom::EffectHost {

enum class NumberText { Ok, NotANumber, OutOfRange };

struct IntegerRead {
    NumberText status = NumberText::NotANumber;
    std::int64_t value = 0;
};

struct DecimalRead {
    NumberText status = NumberText::NotANumber;
    double value = 0;
};

// An optional sign and decimal digits ("12", "-7", "+3"). OutOfRange beyond 64 bits.
IntegerRead readInteger(std::string_view text);
// An optional sign, digits with an optional fraction and an optional exponent ("12", "-0.5", ".5", "2.",
// "1e3"). OutOfRange when the value is beyond what a double holds.
DecimalRead readDecimal(std::string_view text);

}  // namespace Brightloom::EffectHost
