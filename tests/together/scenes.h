// Scenes that every deliverable of this build renders in the deliverables-together tests: the options of
// "effect_host render", the layer images they read, what each scene must show, and its reference render,
// made by the effect_host program alone in a child process.
#pragma once

#include "effect_host/host.h"
#include "effect_host/world.h"

#include <string>
#include <utility>
#include <vector>

namespace Brightloom::Together {

// What a scene's output must show besides matching its reference.
enum class Shows {
    Pixels,       // more than half of the canvas visible (alpha above 0): its layers cover the canvas
    Transparent,  // nothing: every pixel's alpha is 0
};

struct Scene {
    std::string name;
    std::string deliverable;  // "BLMountBox", "BLGlidePack"
    int width = 0;            // canvas; 0 when layer 0 gives it
    int height = 0;
    std::vector<std::pair<int, std::string>> layers;  // parameter index, image file in the scenes' folder
    std::vector<std::pair<int, std::string>> values;  // parameter index, value as "effect_host render" takes it
    Shows shows = Shows::Pixels;
};

struct DeliverableModule {
    std::string name;
    std::string path;
};

// The deliverables this build makes, and the scenes of each.
const std::vector<DeliverableModule>& deliverablesOfThisBuild();
std::vector<Scene> scenesOf(const std::string& deliverable);

// Writes every image the scenes read into `folder`.
void writeSceneImages(const std::string& folder);

// The scene rendered by the effect_host program in a child process, as a user runs it, into
// <folder>/<scene>.png; throws std::runtime_error with the program's output when it fails.
EffectHost::World renderAlone(const Scene& scene, const std::string& deliverablePath, const std::string& folder);

// Sends the command; throws std::runtime_error saying `what` failed when it returns an error or misbehaves.
void sendCleanly(EffectHost::Host& host, PF_Cmd command, const char* what);

// Gives a host that has had global setup the scene: fresh parameters (parameter setup), the canvas, the
// layers read from `folder` and the values. Throws std::runtime_error when a command fails or misbehaves.
void applyScene(EffectHost::Host& host, const Scene& scene, const std::string& folder);

// Empty when `render` equals `reference` pixel for pixel and shows what the scene expects; otherwise what
// is wrong, in one sentence.
std::string checkRender(const Scene& scene, const EffectHost::World& reference, const EffectHost::World& render);
// Empty when `render` shows what the scene expects.
std::string checkShows(const Scene& scene, const EffectHost::World& render);

}  // namespace Brightloom::Together
