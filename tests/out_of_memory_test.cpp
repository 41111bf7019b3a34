// Each deliverable when the graphics driver runs out of memory for real, under an address-space limit: the
// render fails with PF_Err_OUT_OF_MEMORY, leaves the output world (and the user's file) as it was, puts the
// host's context back, and the next render works.
#include "effect_host/host.h"
#include "effect_host/testing/problem_list.h"
#include "effect_host/testing/program_run.h"
#include "effect_host/testing/scratch_folder.h"
#include "gl_core/tests/address_space_limit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace Brightloom::EffectHost {
namespace {

using gl_core_test::AddressSpaceLimit;
using gl_core_test::mebibytes;
using Testing::joined;
using Testing::ProgramRun;
using Testing::quoted;

// Both effects render transparent black from a transparent own layer without other layers.
const char* const kDeliverables[] = {BL_MOUNT_BOX_PATH, BL_GLIDE_PACK_PATH};

class OutOfMemoryTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        host = std::make_unique<Host>(Deliverable::load(GetParam()));
        host->setGlBeforeCommand(GlBeforeCommand::HostContext);
        host->glContext();  // made before any limit
        ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    }
    void TearDown() override {
        send(PF_Cmd_GLOBAL_SETDOWN);
        host.reset();
    }

    PF_Err send(PF_Cmd command) {
        const PF_Err result = host->send(command);
        EXPECT_TRUE(host->violations().empty()) << "command " << command << ":" << joined(host->violations());
        return result;
    }

    // Without layers (and a transparent own layer) the output is transparent black all over.
    ::testing::AssertionResult rendersTransparentBlack(int side) {
        host->setInput(World(side, side));
        const PF_Err result = send(PF_Cmd_RENDER);
        if (result != PF_Err_NONE)
            return ::testing::AssertionFailure() << "result " << result;
        World expected(side, side);
        expected.fill(PF_Pixel{0, 0, 0, 0});
        const std::uint64_t wrong = host->output().countDifferences(expected);
        if (wrong != 0)
            return ::testing::AssertionFailure() << wrong << " pixels are not transparent black";
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<Host> host;
};

TEST_P(OutOfMemoryTest, RenderGLHasNoMemoryForFailsLeavesTheOutputUnwrittenAndTheNextRenderWorks) {
    // The thread's first render builds its context and programs, which need memory of their own.
    ASSERT_TRUE(rendersTransparentBlack(8));
    constexpr int side = 4096;
    host->setInput(World(side, side));
    World unwritten(side, side);
    unwritten.fill(Host::kUnwrittenPixel);

    // Room for the host's output world and the output renderbuffer (64 MiB each), not for the multisampled
    // layer (256 MiB or more) or a float texture of the own layer (256 MiB) on top of them.
    AddressSpaceLimit limit(mebibytes(160));
    EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host->lastCommand().glAfter, host->glContext().handles());
    EXPECT_EQ(host->output().countDifferences(unwritten), 0u) << "the output world was written";

    EXPECT_TRUE(rendersTransparentBlack(8));
    EXPECT_EQ(host->lastCommand().glAfter, host->glContext().handles());
}

INSTANTIATE_TEST_SUITE_P(Deliverables, OutOfMemoryTest, ::testing::ValuesIn(kDeliverables),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "BLMountBox" : "BLGlidePack");
                         });

// The stand-in host's program under `ulimit -v`: the limit holds the program with its GL driver (under
// 0.4 GB here), the canvas's input and output worlds and output renderbuffer (256 MiB each), so about
// 1.2 GB, but not the multisampled layer on top (1 GiB or more), whatever the machine. llvmpipe renders
// without threads of its own, whose stacks and heaps would add to the program's share.
TEST(MountBoxProgramOutOfMemory, RenderGLHasNoMemoryForFailsAndKeepsTheFileThatWasThere) {
    const Testing::ScratchFolder scratch;
    const std::string out = scratch.file("picture.png");
    const std::string older = "an older picture";
    std::ofstream(out, std::ios::binary) << older;

    const std::string limitedRun = "ulimit -v 1600000 && export LP_NUM_THREADS=0 && exec \"$0\" \"$@\"";
    const ProgramRun run =
        Testing::runProgram("/bin/sh", "-c " + quoted(limitedRun) + " " + quoted(EFFECT_HOST_PROGRAM) + " render " +
                                           quoted(BL_MOUNT_BOX_PATH) + " --size 8192x8192 --out " + quoted(out));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("RENDER: result 4\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("GLOBAL_SETDOWN: result 0\n"), std::string::npos) << run.output;

    std::ifstream file(out, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(kept == older) << "the file at --out now holds " << kept.size() << " other bytes";
}

}  // namespace
}  // namespace Brightloom::EffectHost
