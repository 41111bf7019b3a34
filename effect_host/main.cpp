// effect_host: loads a deliverable and drives it as the compositing host would.
//   effect_host info <deliverable>
//   effect_host render <deliverable> --out file.png [--size WxH] [--layer N=file.png]... [--param N=value]...
//                                    [--time T]
// Exit status: 0 when every command returned 0 and behaved, 1 when one did not, 2 for a usage or host error.
#include "effect_host/allocator_policy.h"
#include "effect_host/host.h"
#include "effect_host/host_error.h"
#include "effect_host/png_io.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Brightloom::EffectHost;

namespace {

constexpr int kDefaultRenderSide = 256;

const char* commandName(PF_Cmd command) {
    switch (command) {
    case PF_Cmd_ABOUT: return "ABOUT";
    case PF_Cmd_GLOBAL_SETUP: return "GLOBAL_SETUP";
    case PF_Cmd_GLOBAL_SETDOWN: return "GLOBAL_SETDOWN";
    case PF_Cmd_PARAMS_SETUP: return "PARAMS_SETUP";
    case PF_Cmd_RENDER: return "RENDER";
    default: return "command";
    }
}

// Sends a command, prints its result and any manners problem; true when both are clean.
bool run(Host& host, PF_Cmd command) {
    const PF_Err result = host.send(command);
    std::printf("%s: result %d\n", commandName(command), result);
    for (const std::string& violation : host.violations())
        std::printf("  manners: %s\n", violation.c_str());
    return result == PF_Err_NONE && host.violations().empty();
}

void printPipl(const Deliverable& deliverable) {
    const PiplList& pipl = deliverable.pipl();
    std::printf("Property list (version %u, %zu properties):\n", pipl.version, pipl.properties.size());
    int number = 1;
    for (const PiplProperty& property : pipl.properties)
        std::printf("  %2d  %s  %s\n", number++, property.key.c_str(), describePiplValue(property).c_str());
}

void printAbout(const PF_OutData& out) {
    const std::size_t length = strnlen(out.return_msg, sizeof out.return_msg);
    std::string text(out.return_msg, length);
    std::printf("  ");
    for (char c : text) {
        if (c == '\r' || c == '\n')
            std::printf("\n  ");
        else
            std::putchar(c);
    }
    std::printf("\n");
}

void printParameters(const Host& host) {
    std::printf("  num_params %d\n", host.outData().num_params);
    for (int index = 0; index < host.params().count(); ++index)
        std::printf("  %s\n", describeParameter(host.params().at(index), index).c_str());
}

int info(const std::string& path) {
    auto deliverable = Deliverable::load(path);
    std::printf("Deliverable: %s\n", deliverable->path().c_str());
    printPipl(*deliverable);
    Host host(deliverable);
    bool ok = run(host, PF_Cmd_GLOBAL_SETUP);
    std::printf("  my_version 0x%X, out_flags 0x%X, out_flags2 0x%X\n", host.outData().my_version,
                host.outData().out_flags, host.outData().out_flags2);
    const bool aboutOk = run(host, PF_Cmd_ABOUT);
    if (aboutOk)
        printAbout(host.outData());
    ok = aboutOk && ok;
    const bool paramsOk = run(host, PF_Cmd_PARAMS_SETUP);
    printParameters(host);
    ok = paramsOk && ok;
    ok = run(host, PF_Cmd_GLOBAL_SETDOWN) && ok;
    return ok ? 0 : 1;
}

// "N=rest" into N and rest.
std::pair<int, std::string> indexed(const std::string& text, const char* option) {
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw HostError(std::string(option) + " wants N=value, got '" + text + "'");
    std::size_t used = 0;
    int index = -1;
    try {
        index = std::stoi(text.substr(0, equals), &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != equals || index < 0)
        throw HostError(std::string(option) + ": '" + text.substr(0, equals) + "' is not a parameter index");
    return {index, text.substr(equals + 1)};
}

int integer(const std::string& text, const char* option) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size())
        throw HostError(std::string(option) + " wants an integer, got '" + text + "'");
    return value;
}

std::pair<int, int> size(const std::string& text) {
    int width = 0;
    int height = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &extra) != 2 || width <= 0 || height <= 0)
        throw HostError("--size wants WxH with positive numbers, got '" + text + "'");
    return {width, height};
}

using IndexedValues = std::vector<std::pair<int, std::string>>;

// Parameter setup, the worlds and values asked for, one render and its PNG; true when all went well.
bool renderFrame(Host& host, const std::string& out, std::pair<int, int> canvas, bool sizeGiven,
                 const IndexedValues& layers, const IndexedValues& values) {
    bool ok = run(host, PF_Cmd_PARAMS_SETUP);
    bool inputGiven = false;
    for (const auto& [index, file] : layers) {
        World world = readPng(file);
        if (index == 0) {
            if (sizeGiven)
                throw HostError("--size and --layer 0 both give the input's size");
            host.setInput(std::move(world));
            inputGiven = true;
        } else {
            host.params().setLayer(index, &host.keepWorld(std::move(world)));
        }
    }
    if (!inputGiven)
        host.setInput(World(canvas.first, canvas.second));
    for (const auto& [index, text] : values)
        host.params().setFromText(index, text);

    ok = run(host, PF_Cmd_RENDER) && ok;
    if (host.lastCommand().result == PF_Err_NONE) {
        writePng(out, host.output());
        std::printf("  wrote %s (%d x %d)\n", out.c_str(), host.output().width(), host.output().height());
    }
    return ok;
}

int render(const std::string& path, const std::vector<std::string>& options) {
    std::string out;
    std::pair<int, int> canvas{kDefaultRenderSide, kDefaultRenderSide};
    bool sizeGiven = false;
    IndexedValues layers;
    IndexedValues values;
    A_long time = 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string& option = options[i];
        if (i + 1 >= options.size())
            throw HostError(option + " wants a value");
        const std::string& value = options[++i];
        if (option == "--out") {
            out = value;
        } else if (option == "--size") {
            canvas = size(value);
            sizeGiven = true;
        } else if (option == "--layer") {
            layers.push_back(indexed(value, "--layer"));
        } else if (option == "--param") {
            values.push_back(indexed(value, "--param"));
        } else if (option == "--time") {
            time = integer(value, "--time");
        } else {
            throw HostError("unknown option " + option);
        }
    }
    if (out.empty())
        throw HostError("render wants --out file.png");

    auto deliverable = Deliverable::load(path);
    Host host(deliverable);
    host.setTime(time, 1, 30);
    bool ok = run(host, PF_Cmd_GLOBAL_SETUP);
    try {
        ok = renderFrame(host, out, canvas, sizeGiven, layers, values) && ok;
    } catch (const std::exception&) {
        run(host, PF_Cmd_GLOBAL_SETDOWN);  // the effect is set down even when the host gives up
        throw;
    }
    ok = run(host, PF_Cmd_GLOBAL_SETDOWN) && ok;
    return ok ? 0 : 1;
}

void usage() {
    std::fprintf(stderr,
                 "usage: effect_host info <deliverable>\n"
                 "       effect_host render <deliverable> --out file.png [--size WxH] [--layer N=file.png]...\n"
                 "                          [--param N=value]... [--time T]\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        usage();
        return 2;
    }
    const std::string command = argv[1];
    const std::string path = argv[2];
    const std::vector<std::string> options(argv + 3, argv + argc);
    keepLargeBuffers();  // as a long-running host does; the figures of a render depend on it
    try {
        if (command == "info" && options.empty())
            return info(path);
        if (command == "render")
            return render(path, options);
        usage();
        return 2;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "effect_host: %s\n", error.what());
        return 2;
    }
}
