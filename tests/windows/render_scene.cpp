#include "tests/windows/render_scene.h"

#include "effect_host/png_io.h"
#include "tests/windows/suite_data.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Brightloom::WindowsSuite {

using EffectHost::Host;
using EffectHost::World;

namespace {

// "N=rest" into N and rest.
std::pair<int, std::string> indexedValue(const std::string& text, const std::string& option) {
    const auto equals = text.find('=');
    int index = -1;
    char extra = 0;
    if (equals == std::string::npos ||
        std::sscanf(text.substr(0, equals).c_str(), "%d%c", &index, &extra) != 1 || index < 0)
        throw std::runtime_error(option + " wants N=value, got '" + text + "'");
    return {index, text.substr(equals + 1)};
}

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
        if (!(words >> scene.plugin) || scene.plugin[0] == '#')
            continue;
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

    int width = 256, height = 256;  // effect_host's canvas when no size is given
    bool inputGiven = false;
    A_long time = 0;
    std::vector<std::pair<int, std::string>> values;
    const auto& options = scene.options;
    for (std::size_t i = 0; i < options.size(); i += 2) {
        if (i + 1 >= options.size())
            throw std::runtime_error(scene.name + ": " + options[i] + " wants a value");
        const std::string& option = options[i];
        const std::string& value = options[i + 1];
        char extra = 0;
        if (option == "--size") {
            if (std::sscanf(value.c_str(), "%dx%d%c", &width, &height, &extra) != 2)
                throw std::runtime_error(scene.name + ": --size wants WxH, got '" + value + "'");
        } else if (option == "--layer") {
            auto [index, file] = indexedValue(value, option);
            World world = EffectHost::readPng(fixturesDir + "/" + file);
            if (index == 0) {
                host_->setInput(std::move(world));
                inputGiven = true;
            } else {
                layers_.push_back(std::move(world));
                host_->params().setLayer(index, &layers_.back());
            }
        } else if (option == "--param") {
            values.push_back(indexedValue(value, option));
        } else if (option == "--time") {
            if (std::sscanf(value.c_str(), "%d%c", &time, &extra) != 1)
                throw std::runtime_error(scene.name + ": --time wants an integer, got '" + value + "'");
        } else {
            throw std::runtime_error(scene.name + ": unknown option " + option);
        }
    }
    host_->setTime(time, 1, 30);
    if (!inputGiven)
        host_->setInput(World(width, height));
    for (const auto& [index, text] : values)
        host_->params().setFromText(index, text);
}

SceneHost::~SceneHost() {
    if (setUp_)
        setdown();
}

PF_Err SceneHost::render() { return host_->send(PF_Cmd_RENDER); }

PF_Err SceneHost::setdown() {
    setUp_ = false;
    return host_->send(PF_Cmd_GLOBAL_SETDOWN);
}

std::string linuxRenderPath(const RenderScene& scene) { return linuxDir() + "/" + scene.name + ".png"; }

}  // namespace Brightloom::WindowsSuite
