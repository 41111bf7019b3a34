// The effect_host program on BLMountBox.so, as the README's command runs it.
#include "effect_host/png_io.h"
#include "effect_host/testing/program_run.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace Brightloom::EffectHost {
namespace {

using Testing::ProgramRun;
using Testing::quoted;

ProgramRun runProgram(const std::string& arguments) { return Testing::runProgram(EFFECT_HOST_PROGRAM, arguments); }

TEST(MountBoxProgram, InfoShowsRegistrationAboutAndParameters) {
    const ProgramRun run = runProgram("info " + quoted(BL_MOUNT_BOX_PATH));
    EXPECT_EQ(run.status, 0) << run.output;
    const char* expected[] = {
        "   2  name  \"BL Mount Box\"\n",
        "  12  eMNA  \"BL_Mount_Box\"\n",
        "GLOBAL_SETUP: result 0\n  my_version 0x80001, out_flags 0x0, out_flags2 0x0\n",
        "ABOUT: result 0\n  BL Mount Box v1.0\n  BL Mount Box\n",
        "PARAMS_SETUP: result 0\n  num_params 18\n",
        "    5  SLIDER        \"Top\"  value 0, default 0, valid -2000..2000, slider 0..500\n",
        "   17  POPUP         \"Content Order\"  value 1, default 1, 2 choices \"On Top|Behind\"  flags 0x40\n",
        "GLOBAL_SETDOWN: result 0\n",
    };
    for (const char* line : expected)
        EXPECT_NE(run.output.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << run.output;
    EXPECT_EQ(run.output.find("manners"), std::string::npos) << run.output;
}

TEST(MountBoxProgram, RenderWritesAnImageOfTheCanvasSize) {
    const std::string out = ::testing::TempDir() + "mount_box_program_render.png";
    const ProgramRun run =
        runProgram("render " + quoted(BL_MOUNT_BOX_PATH) + " --size 32x16 --param 17=Behind --out " + quoted(out));
    ASSERT_EQ(run.status, 0) << run.output;
    const World image = readPng(out);
    EXPECT_EQ(image.width(), 32);
    EXPECT_EQ(image.height(), 16);
    std::remove(out.c_str());
}

}  // namespace
}  // namespace Brightloom::EffectHost
