// The wiggle noise: the digit count's clamp, the windows of digits (with the wrap back to the start), the
// noise values and the wiggle between two keys, against values worked out from the digits of pi by hand.
#include "glide_pack/wiggle_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Brightloom::GlidePack {
namespace {

// Windows of six digits: index 0 "314159", index 174 "110555", index 348 "436789", index 523 "021394",
// index 4067 "620185", index 4226 "704205", index 9998 "678566", index 10000 "856672", index 10015 "578279"
// (the last six of the 10021 characters). Each noise value is (window / 1e6 - 0.5) x 2 x amplitude.
constexpr double kNoiseAt0 = -0.371682;
constexpr double kNoiseAt174 = -0.77889;
constexpr double kNoiseAt348 = -0.126422;
constexpr double kNoiseAt523 = -0.957212;
constexpr double kNoiseAt4067 = 0.24037;
constexpr double kNoiseAt4226 = 0.40841;
constexpr double kNoiseAt10000 = 0.713344;

TEST(PiDigitCountTest, ClampsToOneThroughNine) {
    struct Case {
        std::uint32_t given, stored;
    };
    for (const Case& c :
         {Case{0, 1}, Case{1, 1}, Case{5, 5}, Case{9, 9}, Case{10, 9}, Case{12, 9}, Case{4294967295u, 9}}) {
        setPiDigitCount(c.given);
        EXPECT_EQ(piDigitCount(), c.stored) << c.given;
    }
}

TEST(PiDigitsTest, ReadsWindowsAndWrapsToTheStartPastTheLastDigit) {
    struct Case {
        std::uint32_t count, start;
        std::int32_t digits;
    };
    const Case cases[] = {
        {6, 0, 314159},
        {6, 1, 141592},
        {6, 174, 110555},
        {6, 10000, 856672},
        {6, 10015, 578279},  // the last six digits
        {6, 10016, 314159},  // would run past the end
        {6, 20000, 314159},
        {6, 4294967295u, 314159},  // start + count wraps around 2^32; still past the end
        {6, 4294967291u, 314159},
        {9, 0, 314159265},
        {9, 10012, 988578279},
        {9, 10013, 314159265},
        {1, 10020, 9},
        {1, 10021, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " digits from " << c.start);
        setPiDigitCount(c.count);
        EXPECT_EQ(PiDigits(c.start), c.digits);
    }
}

TEST(RandomVectorTest, ValuesFromTheDigitsThatTheSineOfTheKeyPicks) {
    struct Case {
        const char* why;
        std::uint32_t seed;
        std::int32_t count;
        double amplitude;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"key 0: sine 0, window 0", 0, 1, 1.0, {kNoiseAt0}},
        {"keys 0 and 1: sin 1 degree x 1e4 = 174.52", 0, 2, 1.0, {kNoiseAt0, kNoiseAt174}},
        {"key 90: sine 1, window 10000", 90, 1, 1.0, {kNoiseAt10000}},
        {"key 200: negative sine, window 0", 200, 1, 1.0, {kNoiseAt0}},
        {"keys 90 x 2 = 180 and 181: sine 0 and negative", 90, 2, 1.0, {kNoiseAt0, kNoiseAt0}},
        {"amplitude scales", 90, 1, -25.0, {-25.0 * kNoiseAt10000}},
        {"seed 45 of 2: keys 90 and 91, sin 91 degrees x 1e4 = 9998.48, window 678566",
         45,
         2,
         2.0,
         {2.0 * kNoiseAt10000, 2.0 * 0.357132}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<double> out(c.values.size(), 99.0);
        randomVector(c.seed, out.data(), c.count, c.amplitude);
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.values[i], 1e-12) << i;
    }
}

TEST(RandomVectorTest, SetsSixDigitsAndWritesNothingForNoCount) {
    setPiDigitCount(2);
    double untouched[2] = {7.0, 7.0};
    randomVector(3, untouched, 0, 1.0);
    randomVector(3, untouched, -4, 1.0);
    EXPECT_EQ(untouched[0], 7.0);
    EXPECT_EQ(untouched[1], 7.0);
    EXPECT_EQ(piDigitCount(), 6u);
}

TEST(WiggleTest, MovesLinearlyFromOneKeysNoiseToTheNext) {
    double value = 0;
    wiggle(0.5, &value, 1, 1.0, 1.0);
    EXPECT_NEAR(value, -0.575286, 1e-12);  // halfway between keys 0 and 1
    wiggle(1.0, &value, 1, 1.0, 1.0);
    EXPECT_NEAR(value, kNoiseAt174, 1e-12) << "a whole key reads that key's noise alone";
    wiggle(0.25, &value, 1, 1.0, 2.0);  // time x rate 0.5 again
    EXPECT_NEAR(value, -0.575286, 1e-12);
    wiggle(0.75, &value, 1, 4.0, 1.0);
    EXPECT_NEAR(value, 4.0 * (0.25 * kNoiseAt0 + 0.75 * kNoiseAt174), 1e-12);
}

// Seed 0 reads keys 0 and 1, seed 1 keys 2 and 3: sin 2 degrees x 1e4 = 348.99, sin 3 degrees x 1e4 = 523.36.
TEST(WiggleTest, TwoValuesComeFromTwoKeysPerSeed) {
    double seed0[2], seed1[2];
    randomVector(0, seed0, 2, 3.0);
    randomVector(1, seed1, 2, 3.0);
    EXPECT_NEAR(seed0[0], 3.0 * kNoiseAt0, 1e-12);
    EXPECT_NEAR(seed0[1], 3.0 * kNoiseAt174, 1e-12);
    EXPECT_NEAR(seed1[0], 3.0 * kNoiseAt348, 1e-12);
    EXPECT_NEAR(seed1[1], 3.0 * kNoiseAt523, 1e-12);
    double values[2] = {0, 0};
    wiggle(0.3, values, 2, 3.0, 1.0);
    EXPECT_NEAR(values[0], 3.0 * (0.7 * kNoiseAt0 + 0.3 * kNoiseAt348), 1e-12);
    EXPECT_NEAR(values[1], 3.0 * (0.7 * kNoiseAt174 + 0.3 * kNoiseAt523), 1e-12);
}

TEST(WiggleTest, RateZeroGivesTheNoiseOfKeyZeroAtAnyTime) {
    for (double time : {0.0, 0.5, 7.25, -3.0, 1e9}) {
        double value = 0;
        wiggle(time, &value, 1, 2.0, 0.0);
        EXPECT_NEAR(value, 2.0 * kNoiseAt0, 1e-12) << time;
    }
}

// Keys wrap as unsigned 32-bit integers: just before 0 comes 4294967295, whose noise leads into key 0's. It
// is 255 degrees past whole turns, a negative sine: window 0 like key 0. Further back, key -101 is 4294967195,
// 155 degrees (sin x 1e4 = 4226.18), and key -100 is 4294967196, 156 degrees (4067.37): windows that neither
// a key clamped to 0 nor a key taken without its sign (101 and 100 degrees) would read.
TEST(WiggleTest, NegativeTimesWrapTheKeyAroundTwoToTheThirtyTwo) {
    double last = 0, value = 0;
    randomVector(4294967295u, &last, 1, 1.0);
    EXPECT_NEAR(last, kNoiseAt0, 1e-12);
    wiggle(-0.5, &value, 1, 1.0, 1.0);
    EXPECT_NEAR(value, kNoiseAt0, 1e-12);
    wiggle(-1.0, &value, 1, 1.0, 1.0);
    EXPECT_NEAR(value, kNoiseAt0, 1e-12);
    wiggle(-100.75, &value, 1, 1.0, 1.0);  // a quarter of the way from key -101 to key -100
    EXPECT_NEAR(value, 0.75 * kNoiseAt4226 + 0.25 * kNoiseAt4067, 1e-12);
}

TEST(WiggleTest, TimeThatIsNotANumberReadsKeyZero) {
    for (double time : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()}) {
        double value = 0;
        wiggle(time, &value, 1, 1.0, 1.0);
        EXPECT_NEAR(value, kNoiseAt0, 1e-12) << time;
    }
}

}  // namespace
}  // namespace Brightloom::GlidePack
