/*
 * Builds each deliverable's scenes and the checks on them. renderAlone makes a reference by
 * running the effect_host program in a child process with options built from the scene, and
 * applyScene gives the same scene to a host in this process. checkRender then compares the two
 * renders. writeSceneImages must run first, because both paths read the layer images from one
 * folder by the file names in the scene table. Failures are thrown as std::runtime_error or
 * returned as a one-sentence message.
 */
#include "tests/together/scenes.h"

#include "effect_host/png_io.h"
#include "effect_host/testing/problem_list.h"
#include "effect_host/testing/program_run.h"
#include "tests/fixture_images.h"

#include <stdexcept>

namespace Brightloom::Together {

using EffectHost::Host;
using EffectHost::World;

// Built once on the first call and shared by every caller; BL Glide Pack appears only when the
// build defines its path.
const std::vector<DeliverableModule>& deliverablesOfThisBuild() {
    static const std::vector<DeliverableModule> modules{
        {"BLMountBox", BL_MOUNT_BOX_PATH},
#ifdef BL_GLIDE_PACK_PATH
        {"BLGlidePack", BL_GLIDE_PACK_PATH},
#endif
    };
    return modules;
}

namespace {

// BL Mount Box: 1 frame scale (1 stretch, 2 repeat), 2 frame layer, 3 content layer, 5-8 margins top,
// bottom, left, right, 10 content scale (1 fill, 2 fit, 3 stretch), 12-15 content insets, 17 order.
// BL Glide Pack: 0 its own layer (the outgoing picture), 1 target layer, 2 layer mode, 3 progress,
// 9 and 10 scale X and Y in per cent added to 100 %.
// The frame layer covers the canvas, and Glide Pack's two opaque layers do: every scene but the one
// without layers shows pixels.
const std::vector<Scene>& allScenes() {
    // clang-format off
    static const std::vector<Scene> scenes{
        {"mount_box_stretch_fit_on_top", "BLMountBox", 96, 64, {{2, "frame.png"}, {3, "content.png"}},
         {{1, "1"}, {5, "8"}, {6, "8"}, {7, "8"}, {8, "8"}, {10, "2"}, {17, "1"}}, Shows::Pixels},
        {"mount_box_repeat_fill_behind", "BLMountBox", 72, 56, {{2, "frame.png"}, {3, "content.png"}},
         {{1, "2"}, {5, "6"}, {6, "10"}, {7, "12"}, {8, "4"}, {10, "1"}, {12, "3"}, {15, "2"}, {17, "2"}},
         Shows::Pixels},
        {"mount_box_no_layers", "BLMountBox", 40, 24, {}, {}, Shows::Transparent},
        {"glide_pack_halfway", "BLGlidePack", 0, 0, {{0, "glide_from.png"}, {1, "glide_to.png"}}, {{3, "50"}},
         Shows::Pixels},
        {"glide_pack_repeat_scaled_down", "BLGlidePack", 0, 0, {{0, "glide_from.png"}, {1, "glide_to.png"}},
         {{2, "Repeat"}, {3, "25"}, {9, "-50"}, {10, "-40"}}, Shows::Pixels},
    };
    // clang-format on
    return scenes;
}

}  // namespace

// Copies, in table order, the scenes whose deliverable name matches exactly; an unknown name gives
// an empty vector.
std::vector<Scene> scenesOf(const std::string& deliverable) {
    std::vector<Scene> found;
    for (const Scene& scene : allScenes())
        if (scene.deliverable == deliverable)
            found.push_back(scene);
    return found;
}

// These file names must match the ones in the scenes' layer lists, since renderAlone and
// applyScene both read them back from this folder.
void writeSceneImages(const std::string& folder) {
    EffectHost::writePng(folder + "/frame.png", TestImages::frame());
    EffectHost::writePng(folder + "/content.png", TestImages::content());
    EffectHost::writePng(folder + "/glide_from.png", TestImages::glideFrom());
    EffectHost::writePng(folder + "/glide_to.png", TestImages::glideTo(64, 48));
}

World renderAlone(const Scene& scene, const std::string& deliverablePath, const std::string& folder) {
    using EffectHost::Testing::quoted;
    const std::string out = folder + "/" + scene.name + ".png";
    std::string arguments = "render " + quoted(deliverablePath) + " --out " + quoted(out);
    // Glide Pack scenes have width 0 and pass no --size, so the child takes the canvas from layer
    // 0; mount_box_stretch_fit_on_top passes --size 96x64.
    if (scene.width > 0)
        arguments += " --size " + std::to_string(scene.width) + "x" + std::to_string(scene.height);
    // Layers and values become --layer and --param options whose quoted argument is the index, "="
    // and the path or text, for example 2=<folder>/frame.png and 17=1.
    for (const auto& [index, file] : scene.layers)
        arguments += " --layer " + quoted(std::to_string(index) + "=" + folder + "/" + file);
    for (const auto& [index, value] : scene.values)
        arguments += " --param " + quoted(std::to_string(index) + "=" + value);
    const EffectHost::Testing::ProgramRun run = EffectHost::Testing::runProgram(EFFECT_HOST_PROGRAM, arguments);
    // Any non-zero status fails, and the child's output goes into the message.
    if (run.status != 0)
        throw std::runtime_error(scene.name + " rendered alone: effect_host " + arguments + " exited with " +
                                 std::to_string(run.status) + ":\n" + run.output);
    return EffectHost::readPng(out);
}

void sendCleanly(Host& host, PF_Cmd command, const char* what) {
    // An error code and any recorded violation both count as failure, even when the command
    // returned no error.
    const PF_Err result = host.send(command);
    if (result != PF_Err_NONE || !host.violations().empty())
        throw std::runtime_error(std::string(what) + " returned " + std::to_string(result) + "\n" +
                                 EffectHost::Testing::joined(host.violations()));
}

void applyScene(Host& host, const Scene& scene, const std::string& folder) {
    // Parameter setup comes first so that the layers and values below are set on fresh parameters.
    sendCleanly(host, PF_Cmd_PARAMS_SETUP, "parameter setup");
    if (scene.width > 0)
        host.setInput(World(scene.width, scene.height));
    for (const auto& [index, file] : scene.layers) {
        World image = EffectHost::readPng(folder + "/" + file);
        // Index 0 is the effect's own layer and so becomes the host's input. Other layers reach
        // their parameter as the address of the world that keepWorld returns, because the local
        // image is moved away.
        if (index == 0)
            host.setInput(std::move(image));
        else
            host.params().setLayer(index, &host.keepWorld(std::move(image)));
    }
    for (const auto& [index, value] : scene.values)
        host.params().setFromText(index, value);
}

std::string checkShows(const Scene& scene, const World& render) {
    // Counts pixels with alpha above 0. Pixels needs strictly more than half, so a 96 x 64 render
    // (6144 pixels) needs at least 3073 visible. A 0 x 0 render fails Pixels and passes
    // Transparent.
    std::uint64_t visible = 0;
    for (int y = 0; y < render.height(); ++y)
        for (int x = 0; x < render.width(); ++x)
            visible += render.pixel(x, y).alpha > 0 ? 1 : 0;
    // 64-bit, so the product and the doubling below cannot overflow.
    const std::uint64_t all = std::uint64_t(render.width()) * std::uint64_t(render.height());
    const std::string counted = std::to_string(visible) + " of " + std::to_string(all) + " pixels visible";
    if (scene.shows == Shows::Pixels && visible * 2 <= all)
        return scene.name + " should show its layers over most of the canvas, " + counted;
    if (scene.shows == Shows::Transparent && visible > 0)
        return scene.name + " should show nothing, " + counted;
    return "";
}

std::string checkRender(const Scene& scene, const World& reference, const World& render) {
    // Sizes are checked first, so the pixel loop below never reads past either image.
    if (render.width() != reference.width() || render.height() != reference.height())
        return scene.name + ": " + std::to_string(render.width()) + " x " + std::to_string(render.height()) +
               " render, " + std::to_string(reference.width()) + " x " + std::to_string(reference.height()) +
               " rendered alone";
    for (int y = 0; y < render.height(); ++y)
        for (int x = 0; x < render.width(); ++x)
            if (render.pixel(x, y) != reference.pixel(x, y))
                return scene.name + ": " + std::to_string(render.countDifferences(reference)) +
                       " pixels differ from the render made alone, first at (" + std::to_string(x) + ", " +
                       std::to_string(y) + "): " + EffectHost::describePixel(render.pixel(x, y)) + " instead of " +
                       EffectHost::describePixel(reference.pixel(x, y));
    return checkShows(scene, render);
}

}  // namespace Brightloom::Together
