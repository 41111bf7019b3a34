/*
 * Reduces an image by an integer factor. Each output pixel is a box average of its source pixels,
 * with colour weighted by alpha. Bytes are read as alpha, red, green, blue.
 */
#include "effect_host/downsample.h"

#include "effect_host/host_error.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Brightloom::EffectHost {

namespace {

// Sums over one box: alpha, and each colour channel weighted by alpha.
struct BoxSum {
    std::uint64_t alpha = 0;
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
    std::uint64_t count = 0;
};

// Rounds to the nearest integer, with halves going up: (2n + d) / (2d). For 5/2 this gives 12 / 4
// = 3, and for 7/3 it gives 17 / 6 = 2.
std::uint8_t roundedQuotient(std::uint64_t numerator, std::uint64_t denominator) {
    return static_cast<std::uint8_t>((2 * numerator + denominator) / (2 * denominator));
}

}  // namespace

// For example, side 10 with factor 4 gives 2 + 1 = 3.
int reducedSide(int side, int factor) { return side / factor + (side % factor != 0 ? 1 : 0); }

World downsampleBox(const World& source, int factor) {
    if (factor < 1)
        throw HostError("a world is reduced by a factor of 1 or more, not " + std::to_string(factor));
    World result(reducedSide(source.width(), factor), reducedSide(source.height(), factor));
    if (source.empty())
        return result;
    if (factor == 1) {
        for (int y = 0; y < source.height(); ++y)
            std::memcpy(result.row(y), source.row(y), std::size_t(source.width()) * 4);
        return result;
    }
    // Holds one sum per output column, cleared and refilled for each output row.
    std::vector<BoxSum> sums(std::size_t(result.width()));
    for (int outY = 0; outY < result.height(); ++outY) {
        std::fill(sums.begin(), sums.end(), BoxSum{});
        // Clamps the last box row to the source. With height 10 and factor 4, output row 2 reads
        // source rows 8 and 9 only.
        const int lastY = std::min(source.height(), (outY + 1) * factor);
        for (int y = outY * factor; y < lastY; ++y) {
            const std::uint8_t* pixel = source.row(y);
            for (int x = 0; x < source.width(); ++x, pixel += 4) {
                // Integer division gives the box's column; the last box takes the leftover
                // columns.
                BoxSum& sum = sums[std::size_t(x / factor)];
                const std::uint64_t alpha = pixel[0];
                sum.alpha += alpha;
                sum.red += alpha * pixel[1];
                sum.green += alpha * pixel[2];
                sum.blue += alpha * pixel[3];
                ++sum.count;
            }
        }
        std::uint8_t* out = result.row(outY);
        for (const BoxSum& sum : sums) {
            // Alpha is averaged over the pixels the box actually holds, so edge boxes divide by
            // fewer.
            out[0] = roundedQuotient(sum.alpha, sum.count);
            // Dividing by the alpha sum undoes the weighting. A fully transparent box gets colour
            // 0, which also avoids dividing by zero. Two pixels (255, red 200) and (0, red 10)
            // give alpha 128 and red 200.
            out[1] = sum.alpha ? roundedQuotient(sum.red, sum.alpha) : 0;
            out[2] = sum.alpha ? roundedQuotient(sum.green, sum.alpha) : 0;
            out[3] = sum.alpha ? roundedQuotient(sum.blue, sum.alpha) : 0;
            out += 4;
        }
    }
    return result;
}

}  // namespace Brightloom::EffectHost
