// Each test's own temporary folder: made empty under a name no other gets, and gone with its contents.
#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Brightloom::EffectHost {
namespace {

namespace fs = std::filesystem;

// Two folders made in one test get different paths, both empty and directly in the temporary
// directory. Their names carry the suite and test name.
TEST(ScratchFolder, TwoFoldersOfOneTestAreDistinctEmptyAndUnderTheTemporaryDirectory) {
    const Testing::ScratchFolder first, second;
    EXPECT_NE(first.path(), second.path());
    for (const Testing::ScratchFolder* folder : {&first, &second}) {
        EXPECT_TRUE(fs::is_directory(folder->path()));
        EXPECT_TRUE(fs::is_empty(folder->path()));
        // TempDir ends with a separator, so its parent_path is the directory itself.
        EXPECT_EQ(fs::path(folder->path()).parent_path(), fs::absolute(::testing::TempDir()).parent_path());
        EXPECT_NE(folder->path().find("ScratchFolder.TwoFoldersOfOneTest"), std::string::npos) << folder->path();
    }
    EXPECT_EQ(first.file("a.png"), (fs::path(first.path()) / "a.png").string());
}

// Leaving scope removes the folder, nested folder and files included.
TEST(ScratchFolder, GoesWithEverythingInIt) {
    std::string path;
    {
        const Testing::ScratchFolder folder;
        path = folder.path();
        fs::create_directory(folder.file("inner"));
        std::ofstream(folder.file("inner/picture.png")) << "pixels";
        std::ofstream(folder.file("notes.txt")) << "text";
    }
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace Brightloom::EffectHost
