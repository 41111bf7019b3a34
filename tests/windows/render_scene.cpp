/*
 * Reads the scene list and prepares a host to render one scene. loadScenes parses
 * render_scenes.txt into plug-in, scene name and options; scenesOfThisBuild keeps only scenes
 * whose plug-in is among plugins(). SceneHost loads that plug-in, sends global and parameter setup
 * through expectClean, then applies the scene's options with layer files moved into the fixtures
 * folder. render can then be sent any number of times, and global setdown is sent once, by
 * setdown() or else by the destructor.
 */
#include "tests/windows/render_scene.h"

#include "effect_host/render_request.h"
#include "tests/windows/suite_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Brightloom::WindowsSuite {

using EffectHost::Host;

namespace {

// A failed result or any recorded violation becomes an exception carrying the command's name, its
// result and the first violation.
void expectClean(Host& host, PF_Cmd command, const char* name) {
    const PF_Err result = host.send(command);
    if (result != PF_Err_NONE || !host.violations().empty())
        throw std::runtime_error(std::string(name) + " returned " + std::to_string(result) +
                                 (host.violations().empty() ? "" : ": " + host.violations().front()));
}

}  // namespace

std::vector<RenderScene> loadScenes(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<RenderScene> scenes;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        std::istringstream words(line);
        RenderScene scene;
        // A blank line fails the first extraction and a line whose first word starts with '#' is a
        // comment; both are skipped without error.
        if (!(words >> scene.plugin) || scene.plugin[0] == '#')
            continue;
        // A plug-in word with nothing after it is malformed; the message names the file and its
        // 1-based line.
        if (!(words >> scene.name))
            throw std::runtime_error(path + ":" + std::to_string(number) + ": a scene needs a name");
        for (std::string word; words >> word;)
            scene.options.push_back(word);
        scenes.push_back(std::move(scene));
    }
    return scenes;
}

std::vector<RenderScene> scenesOfThisBuild() {
    std::vector<RenderScene> scenes;
    // Scenes keep their order in the file; those for plug-ins this build does not make are
    // dropped.
    for (RenderScene& scene : loadScenes(BL_RENDER_SCENES_FILE))
        for (const PluginInfo& info : plugins())
            if (info.name == scene.plugin)
                scenes.push_back(std::move(scene));
    return scenes;
}

SceneHost::SceneHost(const RenderScene& scene, const std::string& fixturesDir) {
    host_ = std::make_unique<Host>(EffectHost::Deliverable::load(plugin(scene.plugin).path));
    setUp_ = true;
    expectClean(*host_, PF_Cmd_GLOBAL_SETUP, "global setup");
    expectClean(*host_, PF_Cmd_PARAMS_SETUP, "parameter setup");

    // The scene's options mean what they mean to effect_host render; layer files are in the fixtures.
    EffectHost::RenderRequest request = EffectHost::parseRenderOptions(scene.options);
    // "none" and "self" are kept as they are; any other value is a file name inside the fixtures
    // folder, e.g. "frame.png" becomes "<fixtures>/frame.png".
    for (EffectHost::ParameterText& layer : request.layers)
        if (layer.value != "none" && layer.value != "self")
            layer.value = fixturesDir + "/" + layer.value;
    EffectHost::applyRenderRequest(*host_, request);
}

SceneHost::~SceneHost() {
    // Skipped once setdown() has run, so the effect never gets two setdowns.
    if (setUp_)
        setdown();
}

PF_Err SceneHost::render() { return host_->send(PF_Cmd_RENDER); }

PF_Err SceneHost::setdown() {
    // Cleared before sending, so even a setdown that returns an error is not repeated by the
    // destructor.
    setUp_ = false;
    return host_->send(PF_Cmd_GLOBAL_SETDOWN);
}

std::string linuxRenderPath(const RenderScene& scene) { return linuxDir() + "/" + scene.name + ".png"; }

}  // namespace Brightloom::WindowsSuite
