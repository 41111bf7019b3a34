// What the host finds in each plug-in before running any of its code: the entry point and the resources,
// looked up the way the system's loader serves them, and what it makes of a plug-in cut short.
#include "effect_host/deliverable.h"
#include "effect_host/host_error.h"
#include "effect_host/testing/scratch_folder.h"
#include "tests/windows/suite_data.h"

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fstream>
#include <memory>
#include <string>

namespace Brightloom::WindowsSuite {
namespace {

constexpr WORD kUsEnglish = 1033;

// The plug-in loaded as a data file: resources only, no code run.
struct DataModule {
    HMODULE module;
    explicit DataModule(const std::string& path)
        : module(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~DataModule() {
        if (module)
            FreeLibrary(module);
    }
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    // The resource's bytes, or nothing when this type, id and language are absent.
    std::string resource(LPCSTR type, LPCSTR name, WORD language) const {
        HRSRC found = FindResourceExA(module, type, name, language);
        if (!found)
            return {};
        HGLOBAL loaded = LoadResource(module, found);
        const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
        return bytes ? std::string(bytes, SizeofResource(module, found)) : std::string();
    }
};

class PluginResources : public ::testing::TestWithParam<PluginInfo> {};

TEST_P(PluginResources, PropertyListIsTheLinuxBuildsBytesUnderTypePiplId16000InUsEnglish) {
    const DataModule plugin(GetParam().path);
    ASSERT_NE(plugin.module, nullptr) << GetParam().path << ": error " << GetLastError();
    const std::string pipl = plugin.resource("PIPL", MAKEINTRESOURCEA(16000), kUsEnglish);
    ASSERT_FALSE(pipl.empty()) << "no PIPL 16000 resource in language 1033";
    const auto linuxBytes = readFile(linuxDir() + "/" + GetParam().name + ".pipl");
    ASSERT_FALSE(linuxBytes.empty());
    EXPECT_EQ(pipl, std::string(linuxBytes.begin(), linuxBytes.end()));
}

TEST_P(PluginResources, ManifestAsksToRunAsInvokerWithoutUiAccess) {
    const DataModule plugin(GetParam().path);
    ASSERT_NE(plugin.module, nullptr) << GetParam().path << ": error " << GetLastError();
    const std::string manifest = plugin.resource(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(2), kUsEnglish);
    ASSERT_FALSE(manifest.empty()) << "no manifest (type 24, id 2) in language 1033";
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"), std::string::npos)
        << manifest;
    EXPECT_EQ(manifest.find("requestedExecutionLevel", manifest.find("requestedExecutionLevel") + 1), std::string::npos)
        << "one execution level only";
}

TEST_P(PluginResources, HostFindsTheEntryPointThatThePropertyListNames) {
    const auto deliverable = EffectHost::Deliverable::load(GetParam().path);
    const auto* entry = deliverable->pipl().find("8664");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->value.text, "EntryPointFunc");
    EXPECT_NE(deliverable->entryPoint(), nullptr);
    EXPECT_EQ(deliverable->piplBytes(), readFile(linuxDir() + "/" + GetParam().name + ".pipl"));
}

// A plug-in cut short, as a broken download leaves it, gets the host's error; none of its code runs.
TEST_P(PluginResources, HostRefusesThePluginCutShort) {
    const std::vector<std::uint8_t> whole = readFile(GetParam().path);
    const EffectHost::Testing::ScratchFolder scratch;
    for (const std::size_t bytes : {std::size_t(100), std::size_t(3000), whole.size() / 2}) {
        const std::string path = scratch.file(GetParam().name + "_cut_" + std::to_string(bytes) + ".aex");
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(bytes));
        try {
            EffectHost::Deliverable::load(path);
            ADD_FAILURE() << path << ": loaded";
        } catch (const EffectHost::HostError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("cannot load ", 0), 0u) << message;
            EXPECT_NE(message.find(GetParam().name + "_cut_" + std::to_string(bytes)), std::string::npos) << message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginResources, ::testing::ValuesIn(plugins()));

}  // namespace
}  // namespace Brightloom::WindowsSuite
