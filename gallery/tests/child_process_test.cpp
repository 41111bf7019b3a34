// Child processes: arguments reach the program word for word, both streams are kept without a deadlock,
// and every way a program can end is told apart.
#include "effect_host/testing/scratch_folder.h"
#include "gallery/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Brightloom::Gallery {
namespace {

// printf reuses its format for each remaining argument, so every argument prints followed by "|".
// The empty last argument gives the closing "||", and the quote, the redirections, $HOME and * all
// come out as typed.
TEST(ChildProcess, PassesEachArgumentAsOneWordWithoutAShell) {
    const ChildRun run = runChild({"/usr/bin/printf", "%s|", "a b", "it's", "<&>", "$HOME", "*", ""});
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(run.standardOutput, "a b|it's|<&>|$HOME|*||");
    EXPECT_EQ(run.standardError, "");
}

TEST(ChildProcess, TellsHowTheProgramEnded) {
    struct Case {
        std::vector<std::string> arguments;
        bool succeeded;
        const char* end;
        const char* out;
        const char* err;
    };
    // The cases cover a success with both streams, a nonzero exit, an end by SIGTERM (signal 15),
    // and a read from standard input that gets no line, so the echo prints "[]".
    const Case cases[] = {
        {{"/bin/sh", "-c", "echo out; echo err >&2"}, true, "exited with status 0", "out\n", "err\n"},
        {{"/bin/sh", "-c", "echo broken >&2; exit 2"}, false, "exited with status 2", "", "broken\n"},
        {{"/bin/sh", "-c", "kill -TERM $$"}, false, "was ended by signal 15", "", ""},
        {{"/bin/sh", "-c", "read line; echo \"[$line]\""}, true, "exited with status 0", "[]\n", ""},
    };
    for (const Case& c : cases) {
        const ChildRun run = runChild(c.arguments);
        EXPECT_EQ(run.succeeded(), c.succeeded) << c.arguments.back();
        // rfind with position 0 finds the phrase only at the very start, so this checks that
        // describeEnd begins with it.
        EXPECT_EQ(run.describeEnd(0).rfind(c.end, 0), 0u) << run.describeEnd(0);
        EXPECT_EQ(run.standardOutput, c.out) << c.arguments.back();
        EXPECT_EQ(run.standardError, c.err) << c.arguments.back();
    }
}

TEST(ChildProcess, RunsInTheWorkingFolderGiven) {
    const EffectHost::Testing::ScratchFolder scratch;
    // canonical resolves any symbolic links in the scratch path, so the comparison matches the
    // resolved folder that pwd prints.
    const std::string folder = std::filesystem::canonical(scratch.path()).string();
    const ChildRun run = runChild({"/bin/pwd"}, {folder});
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(run.standardOutput, folder + "\n");
}

TEST(ChildProcess, KeepsTheEndOfLongOutputOnBothStreams) {
    // Far more than a pipe holds, on both streams: a reader that drained one stream only would hang.
    const ChildRun run = runChild({"/bin/sh", "-c",
                                   "head -c 300000 /dev/zero | tr '\\0' a; echo END; "
                                   "head -c 300000 /dev/zero | tr '\\0' b >&2; echo END2 >&2"},
                                  {{}, 60, 1000});
    // The options keep 1000 bytes of each stream. The output stream ends in 300000 a's and then
    // "END\n", so its last five bytes are "aEND\n"; the error stream ends in "bEND2\n", its last
    // six bytes.
    ASSERT_TRUE(run.succeeded());
    ASSERT_EQ(run.standardOutput.size(), 1000u);
    EXPECT_EQ(run.standardOutput.substr(995), "aEND\n");
    ASSERT_EQ(run.standardError.size(), 1000u);
    EXPECT_EQ(run.standardError.substr(994), "bEND2\n");
}

TEST(ChildProcess, StopsAProgramThatRunsPastItsTime) {
    // The options give no working folder and a time limit of 0.2 seconds.
    const ChildRun run = runChild({"/bin/sleep", "30"}, {{}, 0.2});
    EXPECT_TRUE(run.timedOut);
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(run.describeEnd(0.2), "did not finish within 0.2 s and was stopped");
}

TEST(ChildProcess, ReportsAProgramThatCannotStart) {
    // One case names a missing program and the other a missing working folder. Both must throw
    // ChildStartError naming the program rather than return a failed run.
    const std::pair<ChildOptions, std::vector<std::string>> cases[] = {
        {{}, {"/nonexistent/effect_host", "render"}},
        {{"/nonexistent/folder"}, {"/bin/true"}},
    };
    for (const auto& [options, arguments] : cases) {
        try {
            runChild(arguments, options);
            ADD_FAILURE() << arguments[0] << " started";
        } catch (const ChildStartError& error) {
            EXPECT_NE(std::string(error.what()).find("cannot start " + arguments[0]), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace Brightloom::Gallery
