// Render scenes shared by both platforms: render_scenes.txt holds one per line,
//   <plug-in> <scene> <options of "effect_host render">
// in the options of effect_host render (--layer files are in fixtures/). scripts/windows/test.sh
// renders each one with the Linux build's effect_host program; the suite renders the same scene in-process
// with the Windows build of the stand-in host and compares.
#pragma once

#include "effect_host/host.h"
#include "effect_host/world.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Brightloom::WindowsSuite {

struct RenderScene {
    std::string plugin;
    std::string name;
    std::vector<std::string> options;
};

inline void PrintTo(const RenderScene& scene, std::ostream* out) { *out << scene.name; }

// Blank lines and lines starting with '#' are skipped. Throws std::runtime_error for a malformed line.
std::vector<RenderScene> loadScenes(const std::string& path);
// The scenes of render_scenes.txt whose plug-in this build makes.
std::vector<RenderScene> scenesOfThisBuild();

// A host set up for one scene: the deliverable loaded, global setup and parameter setup sent (checked),
// and the scene's options applied as effect_host render applies them.
class SceneHost {
public:
    // Throws std::runtime_error when a setup command fails, HostError when an option does not fit.
    SceneHost(const RenderScene& scene, const std::string& fixturesDir);
    ~SceneHost();
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    EffectHost::Host& host() { return *host_; }
    // Sends a render on the calling thread; returns its result. The output is host().output().
    PF_Err render();
    // Sends global setdown and returns its result; the destructor then sends none.
    PF_Err setdown();

private:
    std::unique_ptr<EffectHost::Host> host_;
    bool setUp_ = false;
};

// The reference the Linux build rendered for the scene.
std::string linuxRenderPath(const RenderScene& scene);

}  // namespace Brightloom::WindowsSuite
