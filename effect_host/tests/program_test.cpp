// The effect_host program on the fixture effect: what `info` prints and what `render` writes.
#include "effect_host/png_io.h"
#include "effect_host/testing/cut_copy.h"
#include "effect_host/testing/program_run.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace Brightloom::EffectHost {
namespace {

using Testing::ProgramRun;
using Testing::quoted;

ProgramRun runProgram(const std::string& arguments) { return Testing::runProgram(EFFECT_HOST_PROGRAM, arguments); }

std::string tempPath(const std::string& name) { return ::testing::TempDir() + "effect_host_program_" + name; }

TEST(EffectHostProgram, InfoPrintsThePropertyListAboutAndParameters) {
    const ProgramRun run = runProgram("info " + quoted(FAKE_EFFECT_PATH));
    EXPECT_EQ(run.status, 0) << run.output;
    const char* expected[] = {
        "Property list (version 0, 12 properties):\n",
        "   1  kind  eFKT\n",
        "   2  name  \"Fake Effect\"\n",
        "   4  8664  \"EntryPointFunc\"\n",
        "   6  eSVR  13.15\n",
        "   7  eVER  1146881 (0x118001)\n",
        "  12  eMNA  \"BL_Fake_Effect\"\n",
        "GLOBAL_SETUP: result 0\n  my_version 0x118001, out_flags 0x0, out_flags2 0x0\n",
        "ABOUT: result 0\n  Fake Effect v2.3\n  Fake Effect\n",
        "PARAMS_SETUP: result 0\n  num_params 13\n",
        "    0  LAYER         \"\"  (the effect's own layer)\n",
        "    1  POPUP         \"Mode\"  value 1, default 1, 3 choices \"Copy|Invert|Other Layer\"  flags 0x40\n",
        "    8  LAYER         \"Other Layer\"  default none\n",
        "    9  LAYER         \"Self Layer\"  default this layer\n",
        "GLOBAL_SETDOWN: result 0\n",
    };
    for (const char* line : expected)
        EXPECT_NE(run.output.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << run.output;
    EXPECT_EQ(run.output.find("manners"), std::string::npos) << run.output;
}

TEST(EffectHostProgram, RenderWritesTheOutputWorldAsPng) {
    World input(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            input.setPixel(x, y, PF_Pixel{255, A_u_char(40 * x), A_u_char(60 * y), 9});
    const std::string in = tempPath("in.png");
    const std::string out = tempPath("out.png");
    writePng(in, input);
    const ProgramRun run = runProgram("render " + quoted(FAKE_EFFECT_PATH) + " --out " + quoted(out) + " --layer 0=" +
                               quoted(in) + " --param 1=Invert");
    ASSERT_EQ(run.status, 0) << run.output;
    const World result = readPng(out);
    ASSERT_EQ(result.width(), 6);
    ASSERT_EQ(result.height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(result.pixel(x, y), (PF_Pixel{255, A_u_char(255 - 40 * x), A_u_char(255 - 60 * y), 246}))
                << x << ", " << y;
    std::remove(in.c_str());
    std::remove(out.c_str());
}

TEST(EffectHostProgram, RenderTakesTheCanvasSizeAndOtherLayers) {
    World other(7, 5);
    other.fill(PF_Pixel{255, 1, 2, 3});
    const std::string layer = tempPath("layer.png");
    const std::string out = tempPath("sized.png");
    writePng(layer, other);
    const ProgramRun run = runProgram("render " + quoted(FAKE_EFFECT_PATH) + " --out " + quoted(out) +
                               " --size 7x5 --param 1=3 --layer 8=" + quoted(layer));
    ASSERT_EQ(run.status, 0) << run.output;
    const World result = readPng(out);
    EXPECT_EQ(result.countDifferences(other), 0u);
    std::remove(layer.c_str());
    std::remove(out.c_str());
}

TEST(EffectHostProgram, UsageAndHostErrorsExitWithTwo) {
    const std::string fake = quoted(FAKE_EFFECT_PATH);
    const std::pair<std::string, const char*> cases[] = {
        {"", "usage"},
        {"info", "usage"},
        {"dance " + fake, "usage"},
        {"render " + fake, "--out"},
        {"render " + fake + " --out x.png --size 0x3", "--size"},
        {"render " + fake + " --out x.png --param 2=abc", "not a number"},
        {"render " + fake + " --out x.png --param 40=1", "no parameter 40"},
        {"render " + fake + " --out x.png --wobble 1", "unknown option"},
        {"info /nonexistent/BLNothing.so", "cannot load"},
    };
    for (const auto& [arguments, message] : cases) {
        const ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << arguments << "\n" << run.output;
    }
}

// A module the host refuses gets one clear error and no chance to run any of its code (its constructor
// would print).
TEST(EffectHostProgram, RunsNoCodeOfAModuleItRefuses) {
    const std::pair<std::string, const char*> cases[] = {
        {Testing::writeCutCopy(ABRUPT_EFFECT_PATH, 3000, tempPath("cut.so")), "runs past the end of the file"},
        {MODULE_NAMING_LIBC_ENTRY_PATH, "exports no function 'abort' of its own"},
    };
    for (const auto& [path, message] : cases) {
        const ProgramRun run = runProgram("info " + quoted(path));
        EXPECT_EQ(run.status, 2) << path << "\n" << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << path << "\n" << run.output;
        EXPECT_EQ(run.output.find("constructor ran"), std::string::npos) << path << "\n" << run.output;
    }
}

// The effect ends the process at its first command without flushing anything, as a crash would: what the
// host printed before is out already.
TEST(EffectHostProgram, WhatItPrintedIsOutBeforeTheEffectRuns) {
    const ProgramRun run = runProgram("info " + quoted(ABRUPT_EFFECT_PATH));
    EXPECT_EQ(run.status, 77) << run.output;
    const std::size_t loaded = run.output.find("abrupt_module: constructor ran\n");
    const std::size_t listed = run.output.find("  12  eMNA  \"BL_Fake_Effect\"\n");
    EXPECT_NE(loaded, std::string::npos) << run.output;
    EXPECT_NE(listed, std::string::npos) << run.output;
    EXPECT_LT(loaded, listed) << run.output;
}

}  // namespace
}  // namespace Brightloom::EffectHost
