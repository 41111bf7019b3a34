#include "glide_pack/wiggle_noise.h"

#include <atomic>
#include <cmath>

namespace Brightloom::GlidePack {

namespace {

constexpr std::uint32_t kNoiseDigits = 6;
constexpr double kNoiseScale = 1000000.0;     // 10 ^ kNoiseDigits
constexpr double kKeyModulus = 4294967296.0;  // 2 ^ 32: keys wrap as unsigned 32-bit integers
constexpr double kWholeKey = 1e-12;           // closer to a key than this, no second key is read

// Written only with 6 by the effect, and read under the render lock; atomic all the same.
std::atomic<std::uint32_t> digitCount{1};

// Noise value i of `count` for `seed`: the sine of k degrees picks the window of digits.
double noiseValue(std::uint32_t seed, std::int32_t count, std::int32_t i, double amplitude) {
    const std::uint32_t key = seed * static_cast<std::uint32_t>(count) + static_cast<std::uint32_t>(i);
    const double s = std::sin(static_cast<double>(key) * 0.017453292519943) * 10000.0;
    // Every negative sine reads the window at index 0.
    const std::uint32_t start = s >= 0.0 ? static_cast<std::uint32_t>(s) : 0;
    const double v = PiDigits(start);
    return ((v / kNoiseScale) - 0.5) * 2 * amplitude;
}

// floor(x) reduced modulo 2^32, and x's distance above it.
void keyAndFraction(double x, std::uint32_t& key, double& fraction) {
    if (!std::isfinite(x)) {
        x = 0.0;
    }
    const double whole = std::floor(x);
    double wrapped = std::fmod(whole, kKeyModulus);
    if (wrapped < 0.0) {
        wrapped += kKeyModulus;
    }
    key = static_cast<std::uint32_t>(wrapped);
    fraction = x - whole;
}

}  // namespace

std::uint32_t piDigitCount() { return digitCount.load(std::memory_order_relaxed); }

void setPiDigitCount(std::uint32_t count) {
    digitCount.store(count == 0 ? 1 : (count > 9 ? 9 : count), std::memory_order_relaxed);
}

std::int32_t PiDigits(std::uint32_t start) {
    const std::uint32_t n = piDigitCount();
    // Compared without start + n, which could wrap past 2^32 back into the text.
    if (start > kPiDigitTextLength - n) {
        start = 0;
    }
    std::int32_t number = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        number = number * 10 + (kPiDigitText[start + i] - '0');
    }
    return number;
}

void randomVector(std::uint32_t seed, double* out, std::int32_t count, double amplitude) {
    setPiDigitCount(kNoiseDigits);
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = noiseValue(seed, count, i, amplitude);
    }
}

void wiggle(double time, double* out, std::int32_t count, double amplitude, double rate) {
    std::uint32_t seed = 0;
    double f = 0.0;
    keyAndFraction(time * rate, seed, f);
    randomVector(seed, out, count, amplitude);
    if (std::fabs(f) <= kWholeKey) {
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = (1 - f) * out[i] + f * noiseValue(seed + 1, count, i, amplitude);
    }
}

}  // namespace Brightloom::GlidePack
