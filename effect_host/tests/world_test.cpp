/*
 * Checks how World lays out pixels: four bytes per pixel in alpha, red, green, blue order, rows
 * rowbytes apart, and padding filled with a sentinel. Each constructor size and each pixel index
 * outside the world throws HostError. Pixels are compared only within the width, so two worlds
 * with different padding still compare equal. A moved-to world keeps the same bytes and record.
 */
#include "effect_host/host_error.h"
#include "effect_host/world.h"

#include <gtest/gtest.h>

namespace Brightloom::EffectHost {
namespace {

TEST(World, DescribesItsPixelsInTheLayerRecord) {
    World world(5, 3, 32);
    const PF_EffectWorld& def = world.record();
    EXPECT_EQ(def.width, 5);
    EXPECT_EQ(def.height, 3);
    EXPECT_EQ(def.rowbytes, 32);
    ASSERT_NE(def.data, nullptr);
    world.setPixel(4, 2, PF_Pixel{1, 2, 3, 4});
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(def.data);
    // Pixel (4, 2) starts at 2 * 32 + 4 * 4 = 80, which leaves 12 padding bytes after the 20 pixel
    // bytes of each row.
    EXPECT_EQ(bytes[2 * 32 + 4 * 4 + 0], 1);  // alpha first
    EXPECT_EQ(bytes[2 * 32 + 4 * 4 + 3], 4);  // blue last
    EXPECT_EQ(world.pixel(4, 2), (PF_Pixel{1, 2, 3, 4}));
}

TEST(World, RowPaddingHoldsTheSentinelUntilSomethingWritesThere) {
    World world(3, 2, 20);
    world.fill(PF_Pixel{9, 9, 9, 9});
    EXPECT_TRUE(world.paddingIntact());
    // The 3 pixels take 12 bytes, so index 12 is the first byte fill leaves alone.
    world.row(1)[12] = 0;  // first padding byte of the last row
    EXPECT_FALSE(world.paddingIntact());
}

TEST(World, StartsTransparentBlackAndCountsDifferences) {
    World a(4, 4);
    World b(4, 4, 64);
    EXPECT_EQ(a.pixel(3, 3), (PF_Pixel{0, 0, 0, 0}));
    EXPECT_EQ(a.countDifferences(b), 0u);
    // With right and bottom excluded, the rectangle covers x 1 and 2 of row 1, which is 2 pixels.
    // b's wider rows do not count.
    b.fillRect(1, 1, 3, 2, PF_Pixel{255, 1, 1, 1});
    EXPECT_EQ(a.countDifferences(b), 2u);
    EXPECT_THROW(a.countDifferences(World(4, 5)), HostError);
}

TEST(World, EmptyWorldsHaveNoPixels) {
    World world(0, 7);
    EXPECT_TRUE(world.empty());
    EXPECT_EQ(world.record().data, nullptr);
    EXPECT_TRUE(world.paddingIntact());
}

TEST(World, RefusesImpossibleSizes) {
    EXPECT_THROW(World(-1, 1), HostError);
    EXPECT_THROW(World(1, -1), HostError);
    EXPECT_THROW(World(4, 4, 15), HostError);  // rowbytes below width * 4
    EXPECT_THROW(World(World::kMaxSide + 1, 1), HostError);
    EXPECT_THROW(World(World::kMaxSide, World::kMaxSide), HostError);  // 4 GiB
    World world(2, 2);
    EXPECT_THROW(world.pixel(2, 0), HostError);
    EXPECT_THROW(world.setPixel(0, -1, PF_Pixel{}), HostError);
}

TEST(World, MovingKeepsThePixelsAndTheRecordTogether) {
    World world(2, 2);
    world.setPixel(1, 1, PF_Pixel{7, 6, 5, 4});
    const PF_PixelPtr data = world.record().data;
    World moved(std::move(world));
    EXPECT_EQ(moved.record().data, data);
    EXPECT_EQ(moved.pixel(1, 1), (PF_Pixel{7, 6, 5, 4}));
    // 2 x 2 pixels are 16 bytes, so one byte more is outside.
    EXPECT_TRUE(moved.owns(data, 16));
    EXPECT_FALSE(moved.owns(data, 17));
}

}  // namespace
}  // namespace Brightloom::EffectHost
