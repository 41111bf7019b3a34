// Deterministic noise for the wiggle of the layer transforms, the same on every render, thread and run:
// a window of decimal digits of pi, chosen by the sine of an integer number of degrees, gives one noise
// value; the wiggle moves linearly from the noise of one integer key to the next, one key per 1 / rate
// seconds.
#pragma once

#include <cstdint>

namespace Brightloom::GlidePack {

inline constexpr std::uint32_t kPiDigitTextLength = 10021;
// The digit 3 and the first 10020 decimals of pi, no decimal point; zero-terminated.
extern const char kPiDigitText[kPiDigitTextLength + 1];

// Digits per window, 1..9; starts at 1, and randomVector sets it to 6.
std::uint32_t piDigitCount();
// Stores 1 for 0, 9 for anything above 9, else the count.
void setPiDigitCount(std::uint32_t count);
// The number written by piDigitCount() digits from `start`, first digit most significant; a window that
// would run past the last digit is read from index 0 instead.
std::int32_t PiDigits(std::uint32_t start);

// `count` noise values for the integer key `seed`, each in [-amplitude, amplitude).
void randomVector(std::uint32_t seed, double* out, std::int32_t count, double amplitude);
// `count` wiggle values at `time`: the noise of key floor(time x rate), moving linearly to that of the next
// key. A time x rate that is not a finite number is taken as 0.
void wiggle(double time, double* out, std::int32_t count, double amplitude, double rate);

}  // namespace Brightloom::GlidePack
