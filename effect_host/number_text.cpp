#include "effect_host/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Brightloom::EffectHost {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits from `at`; returns how many there were.
std::size_t digits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at - start;
}

// from_chars takes no plus sign; the sign is checked by the callers' grammar.
std::string_view withoutPlus(std::string_view text) { return !text.empty() && text[0] == '+' ? text.substr(1) : text; }

}  // namespace

IntegerRead readInteger(std::string_view text) {
    std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (digits(text, at) == 0 || at != text.size())
        return {};
    const std::string_view number = withoutPlus(text);
    IntegerRead read;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), read.value);
    if (error == std::errc::result_out_of_range)
        read.status = NumberText::OutOfRange;
    else if (error == std::errc() && end == number.data() + number.size())
        read.status = NumberText::Ok;
    return read;
}

DecimalRead readDecimal(std::string_view text) {
    std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    std::size_t mantissa = digits(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits(text, at);
    }
    if (mantissa == 0)
        return {};
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits(text, at) == 0)
            return {};
    }
    if (at != text.size())
        return {};
    const std::string_view number = withoutPlus(text);
    DecimalRead read;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), read.value);
    if (error == std::errc::result_out_of_range) {
        // Beyond the largest double is out of range; below the smallest is as good as zero for every use here.
        // strtod tells which (the host keeps the C locale, whose decimal point the grammar above checked).
        const double rough = std::strtod(std::string(text).c_str(), nullptr);
        if (std::isinf(rough)) {
            read.status = NumberText::OutOfRange;
        } else {
            read.status = NumberText::Ok;
            read.value = 0.0;
        }
    } else if (error == std::errc() && end == number.data() + number.size() && std::isfinite(read.value)) {
        read.status = NumberText::Ok;
    }
    return read;
}

}  // namespace Brightloom::EffectHost
