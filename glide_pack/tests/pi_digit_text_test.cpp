// The digit text against pi computed here by another road: Machin's formula,
// pi = 16 arctan(1/5) - 4 arctan(1/239), summed on a small fixed-point number of base-1e9 limbs.
#include "glide_pack/wiggle_noise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Brightloom::GlidePack {
namespace {

// A non-negative fixed-point number: limb 0 is the whole part, limb i the i-th group of nine decimals.
class FixedPoint {
public:
    // Nine decimals per limb keep each limb within uint32, and remainder times base plus limb
    // stays within uint64.
    static constexpr std::uint64_t kBase = 1000000000;

    // Only the whole part is set; every decimal group starts at zero.
    explicit FixedPoint(std::size_t fractionLimbs, std::uint32_t whole = 0) : limbs(fractionLimbs + 1, 0) {
        limbs[0] = whole;
    }

    bool isZero() const {
        for (std::uint32_t limb : limbs)
            if (limb != 0)
                return false;
        return true;
    }
    // Long division from the most significant limb, carrying each remainder into the next limb
    // times the base. The quotient is truncated, so each division rounds down by under one unit of
    // the last limb.
    void divide(std::uint64_t divisor) {
        std::uint64_t remainder = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t current = remainder * kBase + limb;
            limb = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
    }
    FixedPoint dividedBy(std::uint64_t divisor) const {
        FixedPoint result = *this;
        result.divide(divisor);
        return result;
    }
    // The carry out of limb 0 is dropped, so the whole part must stay below 1e9; 16 times
    // arctan(1/5) is about 3.16.
    void multiply(std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            const std::uint64_t current = limbs[i] * factor + carry;
            limbs[i] = static_cast<std::uint32_t>(current % kBase);
            carry = current / kBase;
        }
    }
    void add(const FixedPoint& other) {
        std::uint64_t carry = 0;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            // Widened before adding so that two limbs plus the carry cannot wrap in 32 bits.
            const std::uint64_t sum = std::uint64_t(limbs[i]) + other.limbs[i] + carry;
            limbs[i] = static_cast<std::uint32_t>(sum % kBase);
            carry = sum / kBase;
        }
    }
    // Only for a smaller `other`.
    void subtract(const FixedPoint& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            std::int64_t difference = std::int64_t(limbs[i]) - other.limbs[i] - borrow;
            borrow = difference < 0 ? 1 : 0;
            // A negative limb gets one base added back, and the borrow moves to the next more
            // significant limb.
            limbs[i] = static_cast<std::uint32_t>(difference + borrow * std::int64_t(kBase));
        }
    }
    // The whole part and every decimal, without a point.
    std::string digits() const {
        // The whole part is printed without padding; each decimal group is zero-padded to nine
        // digits, so the buffer holds nine digits plus the terminator.
        std::string text = std::to_string(limbs[0]);
        char group[10];
        for (std::size_t i = 1; i < limbs.size(); ++i) {
            std::snprintf(group, sizeof group, "%09u", limbs[i]);
            text += group;
        }
        return text;
    }

private:
    std::vector<std::uint32_t> limbs;
};

// arctan(1/x) = 1/x - 1/(3 x^3) + 1/(5 x^5) - ...
FixedPoint arctanOfInverse(std::uint64_t x, std::size_t fractionLimbs) {
    FixedPoint power(fractionLimbs, 1);
    power.divide(x);
    FixedPoint sum = power;
    for (std::uint64_t k = 1;; ++k) {
        power.divide(x * x);
        if (power.isZero())
            break;
        const FixedPoint term = power.dividedBy(2 * k + 1);
        // Odd k subtracts: k = 1 takes away 1/(3 x^3).
        if (k % 2 == 1)
            sum.subtract(term);
        else
            sum.add(term);
    }
    return sum;
}

TEST(PiDigitTextTest, HoldsTheThreeAndTenThousandTwentyDecimals) {
    // 10021 characters: the leading 3 and 10020 decimals.
    EXPECT_EQ(std::char_traits<char>::length(kPiDigitText), 10021u);
    EXPECT_EQ(std::string(kPiDigitText, 12), "314159265358");
}

TEST(PiDigitTextTest, EqualsPiByMachinsFormulaInAllTenThousandTwentyOneCharacters) {
    // 10020 decimals and 45 guard digits, more than the rounding of the ~9000 terms can reach.
    constexpr std::size_t kFractionLimbs = (10020 + 45) / 9;
    FixedPoint pi = arctanOfInverse(5, kFractionLimbs);
    pi.multiply(16);
    FixedPoint fourArctan239 = arctanOfInverse(239, kFractionLimbs);
    fourArctan239.multiply(4);
    // 4 arctan(1/239), about 0.0167, is far below 16 arctan(1/5), so the subtraction's
    // precondition holds.
    pi.subtract(fourArctan239);

    // digits() has no point, so the first characters are "3" and then the decimals, cut to the
    // text's length.
    const std::string expected = pi.digits().substr(0, kPiDigitTextLength);
    ASSERT_EQ(expected.size(), std::size_t(kPiDigitTextLength));
    const std::string actual(kPiDigitText);
    ASSERT_EQ(actual.size(), expected.size());
    // Asserting per character stops at the first mismatch and reports its index.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "first difference at index " << i;
    }
}

}  // namespace
}  // namespace Brightloom::GlidePack
