// Renders on Windows compared pixel for pixel with the Linux build's renders of the same scenes
// (render_scenes.txt): in-process through the stand-in host, from the first thread and from a second one,
// and as files written by the Windows effect_host program.
#include "effect_host/png_io.h"
#include "tests/windows/image_compare.h"
#include "tests/windows/render_scene.h"
#include "tests/windows/suite_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Brightloom::WindowsSuite {
namespace {

using EffectHost::World;

void expectSameRender(const World& linuxRender, const World& windowsRender) {
    const ImageComparison result = compareRenders(linuxRender, windowsRender);
    EXPECT_TRUE(result.matches()) << result.mismatches << " pixels differ from the Linux render, first at "
                                  << result.firstMismatch;
}

class PluginRender : public ::testing::TestWithParam<RenderScene> {
protected:
    World linuxRender() const { return EffectHost::readPng(linuxRenderPath(GetParam())); }
};

// What a command owes the host besides its result: nothing left checked out or acquired, and the calling
// thread's GL context as it found it.
void expectGoodManners(const EffectHost::Host& host) {
    EXPECT_TRUE(host.violations().empty()) << host.violations().front();
    EXPECT_EQ(host.lastCommand().glAfter, host.lastCommand().glBefore)
        << "command " << host.lastCommand().command << " left another GL context current";
}

TEST_P(PluginRender, MatchesLinux) {
    SceneHost scene(GetParam(), fixturesDir());
    ASSERT_EQ(scene.render(), PF_Err_NONE);
    expectGoodManners(scene.host());
    EXPECT_TRUE(scene.host().output().paddingIntact());
    expectSameRender(linuxRender(), scene.host().output());
}

TEST_P(PluginRender, FromASecondThreadMatchesLinux) {
    SceneHost scene(GetParam(), fixturesDir());
    ASSERT_EQ(scene.render(), PF_Err_NONE);  // the first thread's context exists when the second one comes
    PF_Err result = -1;
    std::thread second([&] {
        result = scene.render();
        expectGoodManners(scene.host());
    });
    second.join();
    ASSERT_EQ(result, PF_Err_NONE);
    expectSameRender(linuxRender(), scene.host().output());
    // The second thread has ended (on Windows its hidden window went with it); setdown still frees its
    // context and the root.
    EXPECT_EQ(scene.setdown(), PF_Err_NONE);
    expectGoodManners(scene.host());
}

// Blank renders would agree on both platforms and prove nothing: every scene with layers must show the effect
// over at least a quarter of its pixels, in the Linux render and in the Windows program's, and the one without
// layers must come out transparent black in every byte.
TEST_P(PluginRender, RendersShowTheEffect) {
    const RenderScene& scene = GetParam();
    for (const std::string& path : {linuxRenderPath(scene), dataDir() + "/windows/" + scene.name + ".png"}) {
        SCOPED_TRACE(path);
        const World render = EffectHost::readPng(path);
        std::uint64_t visible = 0;
        for (int y = 0; y < render.height(); ++y)
            for (int x = 0; x < render.width(); ++x)
                visible += render.pixel(x, y).alpha > 0;
        const std::uint64_t pixels = std::uint64_t(render.width()) * std::uint64_t(render.height());
        if (scene.name == "mount_box_no_layers") {
            EXPECT_EQ(visible, 0u) << "without a frame layer nothing is drawn";
            EXPECT_EQ(render.countDifferences(World(render.width(), render.height())), 0u) << "every byte 0";
        } else {
            EXPECT_GE(visible * 4, pixels) << "only " << visible << " of " << pixels << " pixels are visible";
        }
    }
}

TEST_P(PluginRender, WindowsProgramWritesWhatLinuxWrites) {
    expectSameRender(linuxRender(), EffectHost::readPng(dataDir() + "/windows/" + GetParam().name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Scenes, PluginRender, ::testing::ValuesIn(scenesOfThisBuild()));

// A plug-in without a scene would never be compared with Linux, and no test above would say so.
TEST(RenderScenes, EveryPluginOfThisBuildHasOne) {
    const std::vector<RenderScene> scenes = scenesOfThisBuild();
    for (const PluginInfo& info : plugins()) {
        const bool found = std::any_of(scenes.begin(), scenes.end(),
                                       [&](const RenderScene& scene) { return scene.plugin == info.name; });
        EXPECT_TRUE(found) << info.name << " has no scene in render_scenes.txt";
    }
}

}  // namespace
}  // namespace Brightloom::WindowsSuite
