// What the Windows suite works on: the plug-ins built beside it, and the folder that scripts/windows/test.sh
// prepares before the suite runs (BL_WINDOWS_SUITE_DATA): fixtures/ with the layer images, linux/ with the
// Linux build's property lists (<plug-in>.pipl) and renders (<scene>.png).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Brightloom::WindowsSuite {

struct PluginInfo {
    std::string name;  // the deliverable, e.g. "BLMountBox"
    std::string path;  // its .aex
    int paramCount;    // parameters after parameter setup, the effect's own layer included
};

// Test names and messages show the plug-in's name.
inline void PrintTo(const PluginInfo& info, std::ostream* out) { *out << info.name; }

// The plug-ins of this build.
const std::vector<PluginInfo>& plugins();
const PluginInfo& plugin(const std::string& name);  // throws std::runtime_error for an unknown name

// BL_WINDOWS_SUITE_DATA and its parts; throws std::runtime_error saying how to run the suite when unset.
std::string dataDir();
std::string fixturesDir();
std::string linuxDir();

// The whole file; throws std::runtime_error naming the file when it cannot be read.
std::vector<std::uint8_t> readFile(const std::string& path);

}  // namespace Brightloom::WindowsSuite
