// The comparison the render checks rely on: it must pass equal images and blended edge pixels, and catch
// anything else.
#include "tests/windows/image_compare.h"

#include <gtest/gtest.h>

#include <string>

namespace Brightloom::WindowsSuite {
namespace {

using EffectHost::World;

// The fields are in the order alpha, red, green, blue, the same order in which channels() compares
// them.
constexpr PF_Pixel kRed{255, 255, 0, 0};
constexpr PF_Pixel kBlue{255, 0, 0, 255};

// 8 x 8: red on the left half, blue on the right (an edge between columns 3 and 4).
World halves() {
    World world(8, 8);
    world.fill(kRed);
    world.fillRect(4, 0, 8, 8, kBlue);
    return world;
}

struct ChangeCase {
    const char* what;
    int x, y;
    PF_Pixel pixel;
    std::uint64_t mismatches;
    std::uint64_t edgeDifferences;
};

void PrintTo(const ChangeCase& change, std::ostream* out) { *out << change.what; }

class RenderComparison : public ::testing::TestWithParam<ChangeCase> {};

// Each case changes one pixel of a copy of halves() and checks how the comparison counts it at the
// default tolerance of 1.
TEST_P(RenderComparison, JudgesOneChangedPixel) {
    const ChangeCase& change = GetParam();
    const World expected = halves();
    World actual = halves();
    actual.setPixel(change.x, change.y, change.pixel);
    const ImageComparison result = compareRenders(expected, actual);
    EXPECT_TRUE(result.sameSize);
    EXPECT_EQ(result.mismatches, change.mismatches) << result.firstMismatch;
    EXPECT_EQ(result.edgeDifferences, change.edgeDifferences);
    // Sizes are equal here, so matches() depends only on the mismatch count.
    EXPECT_EQ(result.matches(), change.mismatches == 0);
}

// At (1, 1) a one-step change counts as equal. At (3, 4) and (4, 4) the neighbourhood spans
// columns 2 to 4 or 3 to 5 and holds both colours, so a red/blue blend is an edge difference,
// while green 255 is a mismatch. At (1, 4) and (6, 6) the neighbourhood has only one colour, so
// any larger change is a mismatch.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderComparison,
    ::testing::Values(ChangeCase{"unchanged", 0, 0, kRed, 0, 0},
                      ChangeCase{"one_step_of_rounding", 1, 1, PF_Pixel{255, 254, 1, 0}, 0, 0},
                      ChangeCase{"blend_on_the_edge", 3, 4, PF_Pixel{255, 128, 0, 127}, 0, 1},
                      ChangeCase{"blend_beside_the_edge", 4, 4, PF_Pixel{255, 60, 0, 195}, 0, 1},
                      ChangeCase{"wrong_colour_on_the_edge", 3, 4, PF_Pixel{255, 0, 255, 0}, 1, 0},
                      ChangeCase{"blend_away_from_any_edge", 1, 4, PF_Pixel{255, 128, 0, 127}, 1, 0},
                      ChangeCase{"transparent_inside_a_region", 6, 6, PF_Pixel{0, 0, 0, 0}, 1, 0}));

// With unequal sizes no pixel is compared, so matches() is false even with zero mismatches.
TEST(RenderComparison, RejectsAnotherSize) {
    const ImageComparison result = compareRenders(World(8, 8), World(8, 7));
    EXPECT_FALSE(result.sameSize);
    EXPECT_FALSE(result.matches());
}

}  // namespace
}  // namespace Brightloom::WindowsSuite
