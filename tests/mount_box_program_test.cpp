// The effect_host program on BLMountBox.so, as the README's command runs it: what BL Mount Box alone does with
// it (layers from files, names for parameters, half resolution, its ranges, a layer too large).
#include "effect_host/driver_limits.h"
#include "effect_host/png_io.h"
#include "effect_host/testing/blank_png.h"
#include "effect_host/testing/program_run.h"
#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Brightloom::EffectHost {
namespace {

using Testing::ProgramRun;
using Testing::quoted;

ProgramRun runProgram(const std::string& arguments) { return Testing::runProgram(EFFECT_HOST_PROGRAM, arguments); }

// A frame image whose corners, bands and middle have distinct colours, and a two-colour content image, in
// the test's own folder.
struct MountBoxImages {
    explicit MountBoxImages(const Testing::ScratchFolder& folder)
        : frame(folder.file("frame.png")), content(folder.file("content.png")) {
        World frameImage(24, 24);
        frameImage.fill(PF_Pixel{255, 0, 0, 255});                   // middle: blue
        frameImage.fillRect(0, 0, 24, 8, PF_Pixel{255, 0, 255, 0});  // top and bottom bands: green
        frameImage.fillRect(0, 16, 24, 24, PF_Pixel{255, 0, 255, 0});
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{16, 0}, std::pair{0, 16}, std::pair{16, 16}})
            frameImage.fillRect(x, y, x + 8, y + 8, PF_Pixel{255, 255, 0, 0});  // corners: red
        World contentImage(16, 8);
        contentImage.fill(PF_Pixel{255, 255, 255, 0});
        contentImage.fillRect(8, 0, 16, 8, PF_Pixel{128, 0, 255, 255});
        writePng(frame, frameImage);
        writePng(content, contentImage);
    }

    const std::string frame;
    const std::string content;
};

TEST(MountBoxProgram, RendersTheSamePixelsByNamesAsByIndices) {
    const Testing::ScratchFolder scratch;
    const MountBoxImages images(scratch);
    const std::string byIndex = scratch.file("by_index.png");
    const std::string byName = scratch.file("by_name.png");
    const std::string common = "render " + quoted(BL_MOUNT_BOX_PATH) + " --size 96x64";
    const ProgramRun indices = runProgram(common + " --out " + quoted(byIndex) + " --layer 2=" + quoted(images.frame) +
                                          " --layer 3=" + quoted(images.content) +
                                          " --param 1=2 --param 5=8 --param 6=8 --param 7=8 --param 8=8 --param 10=3"
                                          " --param 12=4 --param 14=6 --param 17=2");
    const ProgramRun names =
        runProgram(common + " --out=" + quoted(byName) + " --layer 'Frame Layer=" + images.frame +
                   "' --layer 'Content Layer=" + images.content +
                   "' --param 'Frame Scale Type=Repeat XY' --param Margin/Top=8 --param Margin/Bottom=8"
                   " --param margin/left=8 --param Margin/Right=8 --param 'Content Scale Type=stretch'"
                   " --param 'Content Inset/Top=4' --param 'Content Inset/Left=6' --param 'Content Order=Behind'");
    ASSERT_EQ(indices.status, 0) << indices.output;
    ASSERT_EQ(names.status, 0) << names.output;
    const World a = readPng(byIndex);
    const World b = readPng(byName);
    ASSERT_EQ(a.width(), 96);
    ASSERT_EQ(a.height(), 64);
    EXPECT_EQ(b.countDifferences(a), 0u);
}

TEST(MountBoxProgram, HalfResolutionRendersWorldsOfHalfTheSizeRoundedUp) {
    const Testing::ScratchFolder scratch;
    const MountBoxImages images(scratch);
    const std::string out = scratch.file("half.png");
    const ProgramRun run = runProgram("render " + quoted(BL_MOUNT_BOX_PATH) +
                                      " --size 95x63 --downsample 2 --layer 2=" + quoted(images.frame) +
                                      " --param Margin/Top=8 --out " + quoted(out));
    ASSERT_EQ(run.status, 0) << run.output;
    const World image = readPng(out);
    EXPECT_EQ(image.width(), 48);
    EXPECT_EQ(image.height(), 32);
}

TEST(MountBoxProgram, RefusesValuesOutsideTheValidRanges) {
    const std::pair<const char*, const char*> cases[] = {
        {"--param 1=0", "Frame Scale Type is one of \"Stretch XY\" (1) or \"Repeat XY\" (2), not '0'"},
        {"--param 10=4",
         "Content Scale Type is one of \"Aspect Fill\" (1), \"Aspect Fit\" (2) or \"Stretch\" (3), not '4'"},
        {"--param 5=99999", "Margin/Top takes a whole number from -2000 to 2000, not '99999'"},
        {"--param 12=-1", "Content Inset/Top takes a whole number from 0 to 2000, not '-1'"},
        {"--param Top=3", "'Top' names more than one parameter: Margin/Top (5) and Content Inset/Top (12)"},
    };
    const Testing::ScratchFolder scratch;
    for (const auto& [option, sentence] : cases) {
        const ProgramRun run = runProgram("render " + quoted(BL_MOUNT_BOX_PATH) + " --out " +
                                          quoted(scratch.file("never.png")) + " " + option);
        EXPECT_EQ(run.status, 2) << option;
        EXPECT_NE(run.output.find(sentence), std::string::npos) << option << ": " << run.output;
    }
}

// A frame layer as wide as the graphics driver's textures and one row taller than it holds at that width
// (a black image, which the host holds as 400 MB for the render): the render fails, the sentence names the
// layer and its size, and no picture is written.
TEST(MountBoxProgram, ALayerTheDriverCannotHoldIsNamedInTheSentence) {
    const Testing::ScratchFolder folder;
    const std::string layer =
        Testing::writeBlankPng(folder.file("large.png"), kDriverLargestSide, kDriverTallestFullWidthLayer + 1);
    const std::string out = folder.file("out.png");
    const ProgramRun run = Testing::runProgramApart(
        EFFECT_HOST_PROGRAM,
        "render " + quoted(BL_MOUNT_BOX_PATH) + " --size 64x64 --layer 2=" + quoted(layer) + " --out " + quoted(out));
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find("RENDER: result 4\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.errors,
              "effect_host: the effect ran out of memory (result 4) rendering a 64 x 64 canvas: Frame "
              "Layer (2) is 16384 x 6141 pixels, more than the graphics driver holds as a layer "
              "(effect_host --help gives its limits)\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace Brightloom::EffectHost
