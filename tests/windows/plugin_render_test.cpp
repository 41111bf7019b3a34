// Renders on Windows compared pixel for pixel with the Linux build's renders of the same scenes
// (render_scenes.txt): in-process through the stand-in host, from the first thread and from a second one,
// and as files written by the Windows effect_host program.
#include "effect_host/png_io.h"
#include "tests/windows/image_compare.h"
#include "tests/windows/render_scene.h"
#include "tests/windows/suite_data.h"

#include <gtest/gtest.h>

#include <thread>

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

TEST_P(PluginRender, MatchesLinux) {
    SceneHost scene(GetParam(), fixturesDir());
    ASSERT_EQ(scene.render(), PF_Err_NONE);
    EXPECT_TRUE(scene.host().violations().empty()) << scene.host().violations().front();
    EXPECT_TRUE(scene.host().output().paddingIntact());
    expectSameRender(linuxRender(), scene.host().output());
}

TEST_P(PluginRender, FromASecondThreadMatchesLinux) {
    SceneHost scene(GetParam(), fixturesDir());
    ASSERT_EQ(scene.render(), PF_Err_NONE);  // the first thread's context exists when the second one comes
    PF_Err result = -1;
    std::thread second([&] { result = scene.render(); });
    second.join();
    ASSERT_EQ(result, PF_Err_NONE);
    EXPECT_TRUE(scene.host().violations().empty()) << scene.host().violations().front();
    expectSameRender(linuxRender(), scene.host().output());
}

TEST_P(PluginRender, WindowsProgramWritesWhatLinuxWrites) {
    expectSameRender(linuxRender(), EffectHost::readPng(dataDir() + "/windows/" + GetParam().name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Scenes, PluginRender, ::testing::ValuesIn(scenesOfThisBuild()));

}  // namespace
}  // namespace Brightloom::WindowsSuite
