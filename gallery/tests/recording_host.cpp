// Stands in for effect_host in the gallery's tests. Each run appends one line to the file named by
// RECORDING_HOST_LOG: its working folder and its arguments, tab-separated. `render` then writes an opaque
// grey PNG at --out of the size effect_host would write: the --layer 0 image's size or --size (default
// 256x256), reduced by --downsample N to ceil(size / N). With RECORDING_HOST_FAIL_AT=N the N-th run fails as
// the host does on bad input: one sentence on stderr and status 2.
#include "effect_host/png_io.h"
#include "effect_host/world.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using Brightloom::EffectHost::World;

namespace {

int runsSoFar(const std::string& log) {
    std::ifstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

bool record(const std::string& log, const std::vector<std::string>& arguments) {
    char folder[4096];
    if (!getcwd(folder, sizeof folder))
        return false;
    std::string line = folder;
    for (const std::string& argument : arguments) {
        if (argument.find_first_of("\t\n") != std::string::npos)
            return false;
        line += "\t" + argument;
    }
    std::ofstream out(log, std::ios::app);
    out << line << "\n";
    return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const char* log = std::getenv("RECORDING_HOST_LOG");
    if (!log) {
        std::fprintf(stderr, "recording_host: RECORDING_HOST_LOG is not set\n");
        return 3;
    }
    const char* failAt = std::getenv("RECORDING_HOST_FAIL_AT");
    const int run = runsSoFar(log) + 1;
    if (!record(log, arguments)) {
        std::fprintf(stderr, "recording_host: cannot record this run\n");
        return 3;
    }
    if (failAt && std::atoi(failAt) == run) {
        std::fprintf(stderr, "effect_host: cannot read 'broken.png': not a PNG file\n");
        return 2;
    }
    if (arguments.size() < 2 || arguments[0] != "render")
        return 0;

    std::string out;
    int width = 256;
    int height = 256;
    int downsample = 1;
    try {
        for (std::size_t i = 2; i + 1 < arguments.size(); i += 2) {
            const std::string& option = arguments[i];
            const std::string& value = arguments[i + 1];
            if (option == "--out") {
                out = value;
            } else if (option == "--size") {
                std::sscanf(value.c_str(), "%dx%d", &width, &height);
            } else if (option == "--downsample") {
                downsample = std::atoi(value.c_str());
            } else if (option == "--layer" && value.rfind("0=", 0) == 0) {
                const World own = Brightloom::EffectHost::readPng(value.substr(2));
                width = own.width();
                height = own.height();
            }
        }
        World picture((width + downsample - 1) / downsample, (height + downsample - 1) / downsample);
        picture.fill(PF_Pixel{255, 128, 128, 128});
        Brightloom::EffectHost::writePng(out, picture);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "effect_host: %s\n", error.what());
        return 2;
    }
    return 0;
}
