#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace Brightloom::EffectHost::Testing {

namespace fs = std::filesystem;

namespace {

// "Suite.Test" (with what a parameterised test adds), or the suite in its own set-up, kept to characters
// every file system takes.
std::string testLabel() {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    const ::testing::TestInfo* test = unit.current_test_info();
    const ::testing::TestSuite* suite = unit.current_test_suite();  // a suite's own set-up has no test
    std::string label = test    ? std::string(test->test_suite_name()) + "." + test->name()
                        : suite ? suite->name()
                                : "outside_a_test";
    for (char& c : label)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            c = '_';
    return label;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device entropy;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    const fs::path base = fs::absolute(::testing::TempDir());
    // Making the folder is the claim on the name (as with mkdtemp): one that exists already is never reused.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = testLabel() + ".";
        for (int i = 0; i < 8; ++i)
            name += kLetters[pick(entropy)];
        std::error_code error;
        if (fs::create_directory(base / name, error)) {
            folder = (base / name).string();
            return;
        }
        if (error)
            throw std::runtime_error("cannot make a folder in " + base.string() + ": " + error.message());
    }
    throw std::runtime_error("no unused folder name in " + base.string());
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

std::string ScratchFolder::file(const std::string& name) const { return (fs::path(folder) / name).string(); }

}  // namespace Brightloom::EffectHost::Testing
