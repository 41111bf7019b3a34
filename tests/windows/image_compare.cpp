/*
 * Compares two renders channel by channel within a tolerance, and sorts each pixel that differs by
 * more into an allowed edge difference or a mismatch. within is the per-pixel test. edgeBlend
 * examines the expected image's 3 x 3 neighbourhood, clipped at the borders, to tell whether the
 * pixel lies on an edge and stays inside the values found there. compareRenders stops at a size
 * difference and otherwise visits every pixel once.
 */
#include "tests/windows/image_compare.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace Brightloom::WindowsSuite {

using EffectHost::World;

namespace {

std::array<int, 4> channels(const PF_Pixel& pixel) { return {pixel.alpha, pixel.red, pixel.green, pixel.blue}; }

// With tolerance 1, channel values 254 and 255 count as equal, but 253 and 255 do not.
bool within(const PF_Pixel& a, const PF_Pixel& b, int tolerance) {
    const auto ca = channels(a), cb = channels(b);
    for (int c = 0; c < 4; ++c)
        if (std::abs(ca[c] - cb[c]) > tolerance)
            return false;
    return true;
}

// Whether `actual` is a blend of what surrounds (x, y) in `expected`: the neighbourhood has more than one
// value and each channel of `actual` lies inside its range.
bool edgeBlend(const World& expected, int x, int y, const PF_Pixel& actual, int tolerance) {
    // The bounds start at the extremes so that the first neighbour sets both; this relies on
    // channel values lying in 0 to 255.
    std::array<int, 4> low{255, 255, 255, 255}, high{0, 0, 0, 0};
    bool uniform = true;
    const PF_Pixel centre = expected.pixel(x, y);
    for (int ny = std::max(0, y - 1); ny <= std::min(expected.height() - 1, y + 1); ++ny)
        for (int nx = std::max(0, x - 1); nx <= std::min(expected.width() - 1, x + 1); ++nx) {
            const PF_Pixel neighbour = expected.pixel(nx, ny);
            // The centre is part of its own neighbourhood; any neighbour further than the
            // tolerance from it makes the area an edge.
            uniform = uniform && within(neighbour, centre, tolerance);
            const auto c = channels(neighbour);
            for (int i = 0; i < 4; ++i) {
                low[i] = std::min(low[i], c[i]);
                high[i] = std::max(high[i], c[i]);
            }
        }
    if (uniform)
        return false;
    const auto c = channels(actual);
    // Red beside blue gives a range of 0 to 255 in red and in blue, so a 128/127 blend passes,
    // while green 255 exceeds its high of 0 plus 1.
    for (int i = 0; i < 4; ++i)
        if (c[i] < low[i] - tolerance || c[i] > high[i] + tolerance)
            return false;
    return true;
}

}  // namespace

ImageComparison compareRenders(const World& expected, const World& actual, int tolerance) {
    ImageComparison result;
    result.sameSize = expected.width() == actual.width() && expected.height() == actual.height();
    if (!result.sameSize) {
        result.firstMismatch = "size " + std::to_string(actual.width()) + " x " + std::to_string(actual.height()) +
                               ", expected " + std::to_string(expected.width()) + " x " +
                               std::to_string(expected.height());
        return result;
    }
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const PF_Pixel want = expected.pixel(x, y);
            const PF_Pixel got = actual.pixel(x, y);
            if (within(want, got, tolerance))
                continue;
            if (edgeBlend(expected, x, y, got, tolerance)) {
                ++result.edgeDifferences;
                continue;
            }
            // The post-increment means the message is written only for the first mismatch in row
            // order.
            if (result.mismatches++ == 0)
                result.firstMismatch = "(" + std::to_string(x) + ", " + std::to_string(y) + "): expected " +
                                       EffectHost::describePixel(want) + ", got " + EffectHost::describePixel(got);
        }
    return result;
}

}  // namespace Brightloom::WindowsSuite
