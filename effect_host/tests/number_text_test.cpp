// Numbers on the command line: the whole text or nothing, and overflow reported instead of wrapped.
#include "effect_host/number_text.h"

#include <gtest/gtest.h>

namespace Brightloom::EffectHost {
namespace {

// Each row pairs a text with the status readInteger must report, and with the value it must give
// when that status is Ok.
TEST(NumberText, ReadsWholeNumbersAndReportsOverflow) {
    struct Case {
        const char* text;
        NumberText status;
        std::int64_t value;
    };
    // Bounds are exact: INT64_MAX and INT64_MIN are read, while one past either is OutOfRange
    // rather than wrapped. A sign, leading zeros and a leading '+' are taken. Spaces, a second
    // sign, a point, an exponent, a hex prefix or trailing letters make the whole text NotANumber.
    const Case cases[] = {
        {"0", NumberText::Ok, 0},
        {"42", NumberText::Ok, 42},
        {"-2000", NumberText::Ok, -2000},
        {"+7", NumberText::Ok, 7},
        {"007", NumberText::Ok, 7},
        {"4294967360", NumberText::Ok, 4294967360},  // beyond 32 bits: the caller's range check refuses it
        {"9223372036854775807", NumberText::Ok, INT64_MAX},
        {"-9223372036854775808", NumberText::Ok, INT64_MIN},
        {"9223372036854775808", NumberText::OutOfRange, 0},
        {"-9223372036854775809", NumberText::OutOfRange, 0},
        {"99999999999999999999999", NumberText::OutOfRange, 0},
        {"", NumberText::NotANumber, 0},
        {"-", NumberText::NotANumber, 0},
        {"+-1", NumberText::NotANumber, 0},
        {"1.5", NumberText::NotANumber, 0},
        {"1e3", NumberText::NotANumber, 0},
        {"0x10", NumberText::NotANumber, 0},
        {" 1", NumberText::NotANumber, 0},
        {"1 ", NumberText::NotANumber, 0},
        {"12abc", NumberText::NotANumber, 0},
    };
    for (const Case& c : cases) {
        const IntegerRead read = readInteger(c.text);
        EXPECT_EQ(read.status, c.status) << "'" << c.text << "'";
        // On OutOfRange or NotANumber the zero in the table is not compared, so no value is
        // required of a refused read.
        if (c.status == NumberText::Ok) {
            EXPECT_EQ(read.value, c.value) << "'" << c.text << "'";
        }
    }
}

TEST(NumberText, ReadsDecimalsAndReportsOverflow) {
    struct Case {
        const char* text;
        NumberText status;
        double value;
    };
    // Underflow and overflow differ: 1e-400 rounds to 0.0 and counts as Ok, while 1e400 and -1e400
    // are OutOfRange. The spellings inf and nan, hex floats and a comma as decimal point are
    // NotANumber. A bare point, or an exponent with no digits, is refused too.
    const Case cases[] = {
        {"0", NumberText::Ok, 0.0},           {"1.5", NumberText::Ok, 1.5},
        {"-0.25", NumberText::Ok, -0.25},     {"+3", NumberText::Ok, 3.0},
        {".5", NumberText::Ok, 0.5},          {"2.", NumberText::Ok, 2.0},
        {"1e3", NumberText::Ok, 1000.0},      {"2.5E-1", NumberText::Ok, 0.25},
        {"1e-400", NumberText::Ok, 0.0},  // below the smallest double: as good as zero
        {"1e400", NumberText::OutOfRange, 0}, {"-1e400", NumberText::OutOfRange, 0},
        {"", NumberText::NotANumber, 0},      {".", NumberText::NotANumber, 0},
        {"1e", NumberText::NotANumber, 0},    {"1e+", NumberText::NotANumber, 0},
        {"inf", NumberText::NotANumber, 0},   {"nan", NumberText::NotANumber, 0},
        {"0x1p3", NumberText::NotANumber, 0}, {"1,5", NumberText::NotANumber, 0},
        {" 1", NumberText::NotANumber, 0},    {"1.2.3", NumberText::NotANumber, 0},
    };
    for (const Case& c : cases) {
        const DecimalRead read = readDecimal(c.text);
        EXPECT_EQ(read.status, c.status) << "'" << c.text << "'";
        if (c.status == NumberText::Ok) {
            // Exact equality holds because every expected value here, such as 0.25 or 1000.0, is a
            // double with no rounding error.
            EXPECT_EQ(read.value, c.value) << "'" << c.text << "'";
        }
    }
}

}  // namespace
}  // namespace Brightloom::EffectHost
