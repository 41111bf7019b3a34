// gallery: renders pictures of BL Mount Box and BL Glide Pack through the stand-in host's command line, one
// `effect_host render` per picture, and writes them with an index.html that shows the arguments of each.
#include "gallery/gallery_error.h"
#include "gallery/gallery_run.h"
#include "gallery/scenes.h"

#include "effect_host/shown_text.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace Brightloom::Gallery;
using Brightloom::EffectHost::shownText;
namespace fs = std::filesystem;

namespace {

// Printed as it stands for --help, -h or help; the exit statuses it lists match the returns in
// main.
const char* const kUsage =
    "usage: gallery [--out DIR] [--build DIR] [--host FILE] [--mount-box FILE] [--glide-pack FILE]\n"
    "               [--render-timeout SECONDS]\n"
    "       gallery --help | -h | help\n"
    "Renders pictures of BL Mount Box and BL Glide Pack with the stand-in host (one `effect_host render` per\n"
    "picture, parameters by name) from test images it draws itself, and writes them with an index.html that\n"
    "shows each picture with its arguments. Each option also takes the form --option=value.\n"
    "  --out DIR                 the pictures' folder (default: BUILD/gallery-pictures); only the gallery's own\n"
    "                            files in it are rewritten\n"
    "  --build DIR               the build folder (default: the one the gallery was built in)\n"
    "  --host FILE               the effect_host program (default: BUILD/effect_host/effect_host)\n"
    "  --mount-box FILE          BL Mount Box (default: BUILD/mount_box/BLMountBox.so)\n"
    "  --glide-pack FILE         BL Glide Pack (default: BUILD/glide_pack/BLGlidePack.so; without that file\n"
    "                            its pictures are skipped)\n"
    "  --render-timeout SECONDS  a render that takes longer than SECONDS fails the gallery (default 300)\n"
    "Exit status: 0 the gallery is written; 1 a render failed (index.html is not written); 2 usage error or a\n"
    "missing program or deliverable.\n";

// Any UsageError ends with status 2, and so do missing programs or deliverables, which
// existingFile reports this way.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    fs::path build = BL_GALLERY_BUILD_DIR;
    // An empty optional means the default under `build` is used. Defaults are resolved after
    // parsing, so --build applies whatever its position among the options.
    std::optional<fs::path> out, host, mountBox, glidePack;
    double renderTimeout = 300;
    bool help = false;
};

// The whole text must be a number: "1.5" passes, while "10s" fails because strtod stops at 's'.
// !(value > 0) also rejects 0, negatives and NaN, and the 86400 cap rejects "inf".
double seconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(value > 0) || value > 86400)
        throw UsageError("--render-timeout wants a number of seconds above 0, got '" + shownText(text) + "'");
    return value;
}

Options parse(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        // Help may appear anywhere; the remaining arguments are still parsed, so a bad option
        // still fails before the usage text is printed.
        if (option == "--help" || option == "-h" || option == "help") {
            options.help = true;
            continue;
        }
        std::string value;
        const auto equals = option.find('=');
        // "--out=DIR" splits at the first '='. Otherwise the next argument is taken as the value,
        // so a lone word such as "foo x" ends as an unknown option, and a lone word at the end as
        // a stray argument.
        if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            throw UsageError(option.rfind("--", 0) == 0 ? shownText(option) + " wants a value"
                                                        : "stray argument '" + shownText(option) + "'");
        }
        // "--out=" and an empty following argument are both refused; a repeated option keeps its
        // last value.
        if (value.empty())
            throw UsageError(shownText(option) + " wants a value");
        if (option == "--out")
            options.out = value;
        else if (option == "--build")
            options.build = value;
        else if (option == "--host")
            options.host = value;
        else if (option == "--mount-box")
            options.mountBox = value;
        else if (option == "--glide-pack")
            options.glidePack = value;
        else if (option == "--render-timeout")
            options.renderTimeout = seconds(value);
        else
            throw UsageError("unknown option '" + shownText(option) + "'");
    }
    return options;
}

// The error_code overload of is_regular_file reports a missing path as false instead of throwing.
fs::path existingFile(const fs::path& path, const std::string& what, const std::string& option) {
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        throw UsageError("no " + what + " at " + shownText(path.string()) +
                         " (build with ./scripts/build.sh, or name it with " + option + ")");
    // The path is made absolute from the current folder because renders run with the output folder
    // as their working folder, where a relative path would point elsewhere.
    return fs::absolute(path).lexically_normal();
}

GalleryPlan planFor(const Options& options) {
    GalleryPlan plan;
    plan.sections.push_back(
        mountBoxSection(existingFile(options.mountBox.value_or(options.build / "mount_box/BLMountBox.so"),
                                     "BL Mount Box deliverable", "--mount-box")
                            .string()));
    // A Glide Pack path named by the user must exist. The default path may be missing, which gives
    // a skipped section carrying the reason; that section's unchecked path is never rendered.
    if (options.glidePack) {
        plan.sections.push_back(
            glidePackSection(existingFile(*options.glidePack, "BL Glide Pack deliverable", "--glide-pack").string()));
    } else {
        const fs::path standard = options.build / "glide_pack/BLGlidePack.so";
        std::error_code error;
        if (fs::is_regular_file(standard, error)) {
            plan.sections.push_back(glidePackSection(fs::absolute(standard).lexically_normal().string()));
        } else {
            Section skipped = glidePackSection(standard.string());
            skipped.skipped = "BL Glide Pack is skipped: its deliverable is not built (no file at " +
                              fs::absolute(standard).lexically_normal().string() + ").";
            plan.sections.push_back(skipped);
        }
    }
    return plan;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parse(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        RunSettings settings;
        // Checked and made absolute before planFor, so a missing host fails with status 2 before
        // any file is written.
        settings.host = existingFile(options.host.value_or(options.build / "effect_host/effect_host"),
                                     "effect_host program", "--host")
                            .string();
        settings.outFolder = options.out.value_or(options.build / "gallery-pictures");
        settings.renderTimeoutSeconds = options.renderTimeout;
        settings.progress = &std::cout;
        const GalleryPlan plan = planFor(options);
        const fs::path page = makeGallery(plan, settings);
        std::cout << "Gallery: " << page.string() << std::endl;
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "gallery: " << error.what() << "\n(gallery --help lists the options)\n";
        return 2;
    } catch (const std::exception& error) {
        // Progress lines on standard output are flushed first, so they appear before the error on
        // the error stream.
        std::cout.flush();
        const std::string message = error.what();
        // A newline is added only when the message lacks one, since some GalleryError texts
        // already end with one.
        std::cerr << "gallery: " << message << (message.empty() || message.back() != '\n' ? "\n" : "")
                  << "index.html was not written.\n";
        return 1;
    }
}
