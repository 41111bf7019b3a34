// The effect_host program on each deliverable, as a user at a shell runs it: what `info` shows of it, a
// render of the canvas size, and images too large for the canvas or a layer refused as what they were given for. What
// one effect alone does with the program is in its own program test.
#include "effect_host/png_io.h"
#include "effect_host/testing/blank_png.h"
#include "effect_host/testing/program_run.h"
#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Brightloom::EffectHost {
namespace {

using Testing::ProgramRun;
using Testing::quoted;

struct Deliverable {
    const char* name;  // in test names
    const char* path;
    std::vector<const char*> infoLines;               // each somewhere in `info`'s output
    const char* renderParams;                         // values that each reach the render
    std::vector<std::pair<int, const char*>> layers;  // the layer parameters besides its own, by `info`'s names
};

void PrintTo(const Deliverable& deliverable, std::ostream* out) { *out << deliverable.name; }

const Deliverable kDeliverables[] = {
    {"MountBox",
     BL_MOUNT_BOX_PATH,
     {
         "   2  name  \"BL Mount Box\"\n",
         "  12  eMNA  \"BL_Mount_Box\"\n",
         "GLOBAL_SETUP: result 0\n  my_version 0x80001, out_flags 0x0, out_flags2 0x0\n",
         "ABOUT: result 0\n  BL Mount Box v1.0\n  BL Mount Box\n",
         "PARAMS_SETUP: result 0\n  num_params 18\n",
         "    5  SLIDER        \"Top\"  value 0, default 0, valid -2000..2000, slider 0..500\n",
         "   17  POPUP         \"Content Order\"  value 1, default 1, 2 choices \"On Top|Behind\"  flags 0x40\n",
         "      5  Margin/Top            slider        a whole number from -2000 to 2000; default 0\n",
         "     12  Content Inset/Top     slider        a whole number from 0 to 2000; default 0\n",
         "     17  Content Order         popup         \"On Top\" (1) or \"Behind\" (2); default On Top\n",
         "GLOBAL_SETDOWN: result 0\n",
     },
     "--param 17=Behind",
     {{2, "Frame Layer"}, {3, "Content Layer"}}},
    {"GlidePack",
     BL_GLIDE_PACK_PATH,
     {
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
     },
     "--param 3=50 --param 5=16,8 --param 2=Repeat --param 20=on --param 12=22.5",
     {{1, "Target Layer"}}},
};

class EffectProgramTest : public ::testing::TestWithParam<Deliverable> {
protected:
    static ProgramRun runProgram(const std::string& arguments) {
        return Testing::runProgram(EFFECT_HOST_PROGRAM, arguments);
    }
    static ProgramRun runProgramApart(const std::string& arguments) {
        return Testing::runProgramApart(EFFECT_HOST_PROGRAM, arguments);
    }
};

TEST_P(EffectProgramTest, InfoShowsRegistrationAboutAndParameters) {
    const ProgramRun run = runProgram("info " + quoted(GetParam().path));
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* line : GetParam().infoLines)
        EXPECT_NE(run.output.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << run.output;
    EXPECT_EQ(run.output.find("manners"), std::string::npos) << run.output;
}

TEST_P(EffectProgramTest, RenderWritesAnImageOfTheCanvasSize) {
    const Testing::ScratchFolder scratch;
    const std::string out = scratch.file("render.png");
    const ProgramRun run = runProgram("render " + quoted(GetParam().path) + " --size 32x16 " + GetParam().renderParams +
                                      " --out " + quoted(out));
    ASSERT_EQ(run.status, 0) << run.output;
    const World image = readPng(out);
    EXPECT_EQ(image.width(), 32);
    EXPECT_EQ(image.height(), 16);
}

// A side one pixel longer than the host takes is refused from the header, before the render, by a sentence
// that names what the image was given as: the canvas, or a layer parameter by its name.
TEST_P(EffectProgramTest, ATooLargeImageIsRefusedAsWhatItIsGivenFor) {
    const Testing::ScratchFolder scratch;
    const std::string wide = Testing::writeBlankPng(scratch.file("wide.png"), 16385, 1);
    const std::string tooLarge = ": cannot read " + wide + ": its 16385 x 1 pixels are more than 16384 a side, ";
    std::vector<std::pair<std::string, std::string>> cases = {
        {"--size 16385x1",
         "--size 16385x1: a side of 16385 pixels is more than 16384, the largest canvas the effects "
         "accept"},
        {"--layer 0=" + quoted(wide), "--layer 0=" + wide + tooLarge + "the largest canvas the effects accept"},
    };
    for (const auto& [index, name] : GetParam().layers)
        cases.emplace_back(
            "--layer " + std::to_string(index) + "=" + quoted(wide),
            "--layer " + std::to_string(index) + "=" + wide + tooLarge + "the largest image " + name + " takes");
    for (const auto& [option, sentence] : cases) {
        const ProgramRun run = runProgramApart("render " + quoted(GetParam().path) + " --out " +
                                               quoted(scratch.file("out.png")) + " " + option);
        EXPECT_EQ(run.status, 2) << option << "\n" << run.output << run.errors;
        EXPECT_EQ(run.errors, "effect_host: " + sentence + "\n") << option;
        EXPECT_EQ(run.output.find("RENDER"), std::string::npos) << option << "\n" << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, EffectProgramTest, ::testing::ValuesIn(kDeliverables),
                         [](const ::testing::TestParamInfo<Deliverable>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace Brightloom::EffectHost
