// Worlds at 1/N resolution: ceil(side / N) pixels, each the premultiplied average of its box.
#include "effect_host/downsample.h"
#include "effect_host/host_error.h"

#include <gtest/gtest.h>

namespace Brightloom::EffectHost {
namespace {

constexpr PF_Pixel kTransparent{0, 0, 0, 0};

// 5 x 3, its 2 x 2 boxes each made to show one rule (pixels as alpha, red, green, blue):
//   (0,0) uniform            (1,0) opaque red and transparent green   (2,0) a box cut to one column
//   (0,1) a box cut to one row, alphas 100 and 200                     (1,1) transparent   (2,1) one pixel
World fixture() {
    World world(5, 3);
    world.fillRect(0, 0, 2, 2, PF_Pixel{255, 200, 0, 0});
    world.fillRect(2, 0, 4, 2, PF_Pixel{0, 0, 255, 0});
    world.setPixel(2, 0, PF_Pixel{255, 255, 0, 0});
    world.setPixel(3, 1, PF_Pixel{255, 255, 0, 0});
    world.setPixel(4, 0, PF_Pixel{255, 10, 20, 30});
    world.setPixel(4, 1, PF_Pixel{255, 20, 30, 40});
    world.setPixel(0, 2, PF_Pixel{100, 50, 0, 0});
    world.setPixel(1, 2, PF_Pixel{200, 200, 0, 0});
    world.setPixel(4, 2, PF_Pixel{51, 1, 2, 3});
    return world;
}

TEST(Downsample, AveragesEachBoxWithPremultipliedAlpha) {
    const World reduced = downsampleBox(fixture(), 2);
    ASSERT_EQ(reduced.width(), 3);
    ASSERT_EQ(reduced.height(), 2);
    const std::tuple<int, int, PF_Pixel, const char*> expected[] = {
        {0, 0, PF_Pixel{255, 200, 0, 0}, "uniform box"},
        {1, 0, PF_Pixel{128, 255, 0, 0}, "transparent pixels add no colour; alpha 127.5 rounds up"},
        {2, 0, PF_Pixel{255, 15, 25, 35}, "last column"},
        {0, 1, PF_Pixel{150, 150, 0, 0}, "last row: (100 * 50 + 200 * 200) / 300"},
        {1, 1, kTransparent, "all transparent"},
        {2, 1, PF_Pixel{51, 1, 2, 3}, "corner box of one pixel"},
    };
    for (const auto& [x, y, pixel, what] : expected)
        EXPECT_EQ(reduced.pixel(x, y), pixel) << what;
}

TEST(Downsample, FactorOneCopiesAndALargeFactorLeavesOnePixel) {
    const World source = fixture();
    const World same = downsampleBox(source, 1);
    EXPECT_EQ(same.countDifferences(source), 0u);

    World grey(3, 2);
    grey.fill(PF_Pixel{255, 10, 10, 10});
    grey.setPixel(2, 1, PF_Pixel{255, 16, 16, 16});
    const World one = downsampleBox(grey, 16384);
    ASSERT_EQ(one.width(), 1);
    ASSERT_EQ(one.height(), 1);
    EXPECT_EQ(one.pixel(0, 0), (PF_Pixel{255, 11, 11, 11}));  // 66 / 6
}

TEST(Downsample, SidesRoundUpAndFactorsBelowOneAreRefused) {
    EXPECT_EQ(reducedSide(5, 2), 3);
    EXPECT_EQ(reducedSide(4, 2), 2);
    EXPECT_EQ(reducedSide(1, 16384), 1);
    EXPECT_EQ(reducedSide(0, 3), 0);
    EXPECT_TRUE(downsampleBox(World(0, 4), 2).empty());
    EXPECT_THROW(downsampleBox(fixture(), 0), HostError);
}

}  // namespace
}  // namespace Brightloom::EffectHost
