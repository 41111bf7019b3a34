// The effect_host program on BLGlidePack.so, as a user at a shell runs it.
#include "effect_host/png_io.h"
#include "effect_host/testing/program_run.h"
#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>


namespace Brightloom::EffectHost {
namespace {

using Testing::ProgramRun;
using Testing::quoted;

// Every test in this file runs the built effect_host program, with the arguments as one
// shell-quoted string.
ProgramRun runProgram(const std::string& arguments) { return Testing::runProgram(EFFECT_HOST_PROGRAM, arguments); }

TEST(GlidePackProgram, InfoShowsRegistrationAboutAndParameters) {
    const ProgramRun run = runProgram("info " + quoted(BL_GLIDE_PACK_PATH));
    EXPECT_EQ(run.status, 0) << run.output;
    // Each entry must appear somewhere in the output as a whole substring, newlines included. The
    // order between entries is not checked. Property lines show the index and code, parameter
    // lines the index, type and name.
    const char* expected[] = {
        "   2  name  \"BL Glide Pack\"\n",
        "   6  eSVR  13.14\n",
        "  12  eMNA  \"BL_Glide_Pack\"\n",
        "GLOBAL_SETUP: result 0\n  my_version 0x80001, out_flags 0x0, out_flags2 0x0\n",
        "ABOUT: result 0\n  BL Glide Pack v1.0\n  BL Glide Pack\n",
        "PARAMS_SETUP: result 0\n  num_params 35\n",
        "    1  LAYER         \"Target Layer\"  default this layer\n",
        "    3  FLOAT_SLIDER  \"Progress\"  value 0, default 0, valid 0..100, slider 0..100, precision 1, percent\n",
        "   28  COLOR         \"Tint Color\"  value (255, 255, 0, 100), default (255, 255, 0, 100)\n",
        "GLOBAL_SETDOWN: result 0\n",
    };
    for (const char* line : expected)
        EXPECT_NE(run.output.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << run.output;
    // Output containing the word "manners" fails the run, even with status 0.
    EXPECT_EQ(run.output.find("manners"), std::string::npos) << run.output;
}

TEST(GlidePackProgram, RenderWritesAnImageOfTheCanvasSize) {
    // The folder exists only for the test, so the written image cannot collide with other runs.
    const Testing::ScratchFolder scratch;
    const std::string out = scratch.file("render.png");
    // Parameter values are given by index as the user types them: a number, an "x,y" point, a
    // popup choice by its name, and "on" for a checkbox.
    const ProgramRun run = runProgram("render " + quoted(BL_GLIDE_PACK_PATH) +
                                      " --size 32x16 --param 3=50 --param 5=16,8 --param 2=Repeat --param 20=on "
                                      "--param 12=22.5 --out " + quoted(out));
    ASSERT_EQ(run.status, 0) << run.output;
    // Only the image's size is checked, against --size 32x16; its pixels are not.
    const World image = readPng(out);
    EXPECT_EQ(image.width(), 32);
    EXPECT_EQ(image.height(), 16);
}

}  // namespace
}  // namespace Brightloom::EffectHost
