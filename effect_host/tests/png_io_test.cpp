#include "effect_host/host_error.h"
#include "effect_host/png_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace Brightloom::EffectHost {
namespace {

std::string tempPath(const std::string& name) { return ::testing::TempDir() + "effect_host_png_" + name; }

TEST(PngIo, RoundTripsStraightAlphaPixelsWhateverTheRowPadding) {
    World world(5, 4, 28);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            world.setPixel(x, y, PF_Pixel{A_u_char(40 * y + 10), A_u_char(50 * x), A_u_char(7 * y), A_u_char(x + y)});
    const std::string path = tempPath("round_trip.png");
    writePng(path, world);
    const World back = readPng(path);
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.height(), 4);
    EXPECT_EQ(back.countDifferences(world), 0u);
    std::remove(path.c_str());
}

TEST(PngIo, RefusesWhatItCannotReadOrWrite) {
    const std::string notPng = tempPath("not.png");
    std::ofstream(notPng) << "plain text";
    EXPECT_THROW(readPng(notPng), HostError);
    EXPECT_THROW(readPng(tempPath("missing.png")), HostError);
    EXPECT_THROW(writePng(tempPath("empty.png"), World(0, 0)), HostError);
    EXPECT_THROW(writePng("/nonexistent/dir/out.png", World(1, 1)), HostError);
    std::remove(notPng.c_str());
}

}  // namespace
}  // namespace Brightloom::EffectHost
