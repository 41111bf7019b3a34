/*
 * Finds what the suite works on: the plug-in table compiled in from plugin_table.inc and the data
 * folder named by BL_WINDOWS_SUITE_DATA with its fixtures and linux subfolders. Failed lookups and
 * reads throw std::runtime_error instead of returning empty results.
 */
#include "tests/windows/suite_data.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Brightloom::WindowsSuite {

const std::vector<PluginInfo>& plugins() {
    // A function-local static, built on the first call and shared by every later one.
    static const std::vector<PluginInfo> table{
#include "plugin_table.inc"
    };
    return table;
}

const PluginInfo& plugin(const std::string& name) {
    for (const PluginInfo& info : plugins())
        if (info.name == name)
            return info;
    throw std::runtime_error("no plug-in named " + name + " in this build");
}

std::string dataDir() {
    const char* dir = std::getenv("BL_WINDOWS_SUITE_DATA");
    // An empty value counts as unset.
    if (!dir || !*dir)
        throw std::runtime_error("BL_WINDOWS_SUITE_DATA is not set: run the suite through scripts/windows/test.sh");
    return dir;
}

std::string fixturesDir() { return dataDir() + "/fixtures"; }
std::string linuxDir() { return dataDir() + "/linux"; }

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    // Reads as raw bytes, so the result matches the file's bytes exactly.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace Brightloom::WindowsSuite
