// The effect_host program reading layers from pipes as a shell hands them over, a FIFO and a process
// substitution <(...), which give their bytes once: each renders the same pixels as the file itself. Each run
// is bounded by `timeout`, so that a program waiting for bytes that never come fails the test, not hangs it.
#include "effect_host/png_io.h"
#include "effect_host/testing/pipe_feed.h"
#include "effect_host/testing/program_run.h"
#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace Brightloom::EffectHost {
namespace {

using Testing::ProgramRun;
using Testing::quoted;

ProgramRun runWithin60Seconds(const std::string& arguments) {
    return Testing::runProgramApart("bash",
                                    "-c " + quoted("exec timeout 60 " + quoted(EFFECT_HOST_PROGRAM) + " " + arguments));
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(EffectHostProgramPipes, ALayerFromAPipeRendersAsFromItsFile) {
    const Testing::ScratchFolder scratch;
    World picture(9, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            picture.setPixel(x, y,
                             PF_Pixel{A_u_char(255 - 9 * y), A_u_char(25 * x), A_u_char(40 * y), A_u_char(x ^ y)});
    const std::string file = scratch.file("picture.png");
    writePng(file, picture);
    // The fake effect copies its own layer (Mode 1) or layer 8 (Mode 3) to the output.
    const std::pair<const char*, const char*> layers[] = {{"--layer 0=", "--param 1=1"},
                                                          {"--layer 8=", "--size 9x6 --param 1=3"}};
    enum class Source { File, Fifo, ProcessSubstitution };
    for (const Source source : {Source::File, Source::Fifo, Source::ProcessSubstitution}) {
        for (const auto& [layer, mode] : layers) {
            const std::string what = std::string(layer) + (source == Source::File   ? "file"
                                                           : source == Source::Fifo ? "FIFO"
                                                                                    : "<(cat file)");
            std::unique_ptr<Testing::PipeFeed> fifo;
            std::string given = quoted(file);
            if (source == Source::Fifo) {
                fifo =
                    std::make_unique<Testing::PipeFeed>(Testing::PipeFeed::Fifo{scratch.file("fifo")}, contents(file));
                given = quoted(fifo->path());
            } else if (source == Source::ProcessSubstitution) {
                given = "<(cat " + quoted(file) + ")";
            }
            const std::string out = scratch.file("out.png");
            const ProgramRun run = runWithin60Seconds("render " + quoted(FAKE_EFFECT_PATH) + " --out " + quoted(out) +
                                                      " " + mode + " " + layer + given);
            ASSERT_EQ(run.status, 0) << what << "\n" << run.output << run.errors;
            EXPECT_EQ(readPng(out).countDifferences(picture), 0u) << what;
            fifo.reset();
            std::remove(scratch.file("fifo").c_str());
            std::remove(out.c_str());
        }
    }
}

}  // namespace
}  // namespace Brightloom::EffectHost
