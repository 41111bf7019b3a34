// Files replaced only by complete writes: the old file stays on every failure and no temporary is left.
#include "effect_host/replacing_file.h"
#include "effect_host/testing/host_error_text.h"
#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

namespace Brightloom::EffectHost {
namespace {

namespace fs = std::filesystem;

class ReplacingFileTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder / name).string(); }

    // The names in the folder, so that a temporary left behind shows.
    std::set<std::string> names() const {
        std::set<std::string> found;
        // Only the folder's own entries are listed, not what lies inside its subfolders.
        for (const auto& entry : fs::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    }

    static std::string contents(const std::string& file) {
        // Read in binary, so the bytes come back as written. A missing file gives an empty string.
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static void write(ReplacingFile& file, const std::string& text) {
        // ASSERT_EQ in a helper returns from the helper only, and the calling test carries on.
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file.stream()), text.size());
    }

    const Testing::ScratchFolder scratch;
    // Declared after scratch, so it is initialised from a folder that already exists.
    const fs::path folder = scratch.path();
};

using Testing::hostErrorOf;

TEST_F(ReplacingFileTest, CommitPutsTheNewFileInPlaceOfTheOld) {
    std::ofstream(path("out.png")) << "old";
    {
        ReplacingFile file(path("out.png"));
        // Being in the same folder means commit only needs a rename, never a copy across file
        // systems.
        EXPECT_EQ(fs::path(file.temporaryPath()).parent_path(), folder);  // same folder: one rename
        write(file, "new picture");
        EXPECT_EQ(contents(path("out.png")), "old");  // nothing shows under the name before the commit
        file.commit();
    }
    EXPECT_EQ(contents(path("out.png")), "new picture");
    EXPECT_EQ(names(), std::set<std::string>{"out.png"});
}

// Destroying a file without a commit discards the new bytes. abandon does the same and throws a
// sentence that ends by saying the old file is kept.
TEST_F(ReplacingFileTest, AnythingButACommitKeepsTheOldFileAndLeavesNoTemporary) {
    std::ofstream(path("out.png")) << "old";
    {
        ReplacingFile file(path("out.png"));
        write(file, "half a picture");
    }  // given up, as when the render fails or an exception passes
    EXPECT_EQ(contents(path("out.png")), "old");
    EXPECT_EQ(names(), std::set<std::string>{"out.png"});

    ReplacingFile file(path("out.png"));
    write(file, "half a picture");
    EXPECT_EQ(hostErrorOf([&] { file.abandon("the encoder gave up"); }),
              "cannot write " + path("out.png") + ": the encoder gave up; the file that was there is kept");
    EXPECT_EQ(contents(path("out.png")), "old");
    EXPECT_EQ(names(), std::set<std::string>{"out.png"});
}

TEST_F(ReplacingFileTest, AWriteThatFailsOnTheDiskKeepsTheOldFile) {
    // A file-size limit makes the system refuse writes past it, as a full disk does.
    const std::string old(3000, 'o');
    std::ofstream(path("out.png")) << old;
    ReplacingFile file(path("out.png"));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, passing the limit makes the write fail instead of ending the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 1000 bytes is below both the old file's 3000 and the new 5000, so the new write cannot
    // finish.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    // stdio may hold the bytes in its buffer, so the failure is expected at commit.
    std::fwrite(std::string(5000, 'n').data(), 1, 5000, file.stream());
    const std::string message = hostErrorOf([&] { file.commit(); });
    // The limit and handler are restored right after the commit, so no later step runs under 1000
    // bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(message.rfind("cannot write " + path("out.png") + ": ", 0), 0u) << message;
    EXPECT_NE(message.find("; the file that was there is kept"), std::string::npos) << message;
    EXPECT_EQ(contents(path("out.png")), old);
    EXPECT_EQ(names(), std::set<std::string>{"out.png"});
}

TEST_F(ReplacingFileTest, TheNewFileHasThePermissionsOfTheOldOrTheUsualOnes) {
    // A umask of 022 makes the usual new-file mode 0644, whatever the environment had. The saved
    // mask is put back afterwards.
    const mode_t savedMask = umask(022);
    std::ofstream(path("kept.png")) << "old";
    fs::permissions(path("kept.png"), fs::perms(0640));
    for (const char* name : {"kept.png", "new.png"}) {
        ReplacingFile file(path(name));
        write(file, "picture");
        file.commit();
    }
    umask(savedMask);
    EXPECT_EQ(fs::status(path("kept.png")).permissions(), fs::perms(0640));
    EXPECT_EQ(fs::status(path("new.png")).permissions(), fs::perms(0644));
}

TEST_F(ReplacingFileTest, ALinkStaysALinkAndItsFileIsReplaced) {
    fs::create_directories(folder / "pictures");
    std::ofstream(path("pictures/real.png")) << "old";
    fs::create_symlink("pictures/real.png", folder / "link.png");
    ReplacingFile file(path("link.png"));
    // The link is followed, so the temporary sits beside the real file and the rename replaces
    // that file, not the link.
    EXPECT_EQ(fs::path(file.temporaryPath()).parent_path(), folder / "pictures");
    write(file, "new");
    file.commit();
    EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
    EXPECT_EQ(contents(path("pictures/real.png")), "new");
    EXPECT_EQ(names(), (std::set<std::string>{"link.png", "pictures"}));
}

TEST_F(ReplacingFileTest, RefusesTargetsThatCannotBeReplacedAndLeavesThemAlone) {
    fs::create_symlink("/dev/full", folder / "full.png");
    fs::create_directories(folder / "folder.png");
    std::ofstream(path("plain")) << "a file";
    ASSERT_EQ(mkfifo(path("fifo.png").c_str(), 0600), 0);
    // One byte past NAME_MAX. The message shows 256 and 255 for this platform's limit.
    const std::string tooLong(NAME_MAX + 1, 'n');
    const std::pair<std::string, std::string> cases[] = {
        {path("full.png"), "cannot write " + path("full.png") + ": it is not a regular file"},
        {path("fifo.png"), "cannot write " + path("fifo.png") + ": it is not a regular file"},
        {path(tooLong), "cannot write " + path(tooLong) +
                            ": its file name of 256 bytes is longer than the 255 that "
                            "its folder takes"},
        {path("folder.png"), "cannot write " + path("folder.png") + ": it is not a regular file"},
        {path("missing/out.png"),
         "cannot write " + path("missing/out.png") + ": its folder " + path("missing") + " does not exist"},
        {path("plain/out.png"), "its folder " + path("plain") + " does not exist"},
        {"/proc/effect_host_out.png",
         "cannot write /proc/effect_host_out.png: no new file can be made in its folder /proc ("},
        {"", "cannot write a file without a name"},
    };
    for (const auto& [target, sentence] : cases) {
        const std::string message = hostErrorOf([&] { ReplacingFile::checkWritable(target); });
        EXPECT_NE(message.find(sentence), std::string::npos) << target << ": " << message;
    }
    // After checking, each refused target is still what it was, and nothing new appears.
    EXPECT_TRUE(fs::is_symlink(folder / "full.png"));
    EXPECT_EQ(names(), (std::set<std::string>{"fifo.png", "folder.png", "full.png", "plain"}));
}

TEST_F(ReplacingFileTest, CheckingLeavesNothingBehind) {
    ReplacingFile::checkWritable(path("out.png"));
    // A name of exactly NAME_MAX bytes is accepted, and checking creates no file.
    ReplacingFile::checkWritable(path(std::string(NAME_MAX, 'n')));  // the longest name
    EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace Brightloom::EffectHost
