// Each plug-in unloaded by the host without global setdown, after renders on two threads, and loaded again, a
// few times: the unload (inside the system's loader lock) calls nothing that waits, leaves the host's GL
// context current, and the plug-in loaded again sets up and renders as before.
#include "effect_host/host.h"
#include "effect_host/host_gl_context.h"
#include "tests/windows/suite_data.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

namespace Brightloom::WindowsSuite {
namespace {

using EffectHost::Deliverable;
using EffectHost::Host;
using EffectHost::World;

constexpr int kCycles = 3;

class PluginUnload : public ::testing::TestWithParam<PluginInfo> {
protected:
    // Sends a command, checking its result and the effect's manners; false when it went wrong.
    static bool sent(Host& host, PF_Cmd command) {
        const PF_Err result = host.send(command);
        EXPECT_EQ(result, PF_Err_NONE) << "command " << command;
        EXPECT_TRUE(host.violations().empty()) << "command " << command << ": " << host.violations().front();
        return result == PF_Err_NONE && host.violations().empty();
    }

    // A transparent own layer without other layers, which both effects turn into transparent black.
    static void renderTransparentBlack(Host& host) {
        host.setInput(World(64, 36));
        if (!sent(host, PF_Cmd_RENDER))
            return;
        World expected(64, 36);
        expected.fill(PF_Pixel{0, 0, 0, 0});
        EXPECT_EQ(host.output().countDifferences(expected), 0u) << "pixels that are not transparent black";
    }
};

TEST_P(PluginUnload, WithoutGlobalSetdownLeavesTheHostsContextCurrentAndLoadsAgain) {
    EffectHost::HostGlContext hostContext;
    for (int cycle = 1; cycle <= kCycles && !HasFailure(); ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        {
            Host host(Deliverable::load(GetParam().path));
            ASSERT_TRUE(hostContext.makeCurrent());
            ASSERT_TRUE(sent(host, PF_Cmd_GLOBAL_SETUP));
            ASSERT_TRUE(sent(host, PF_Cmd_PARAMS_SETUP));
            renderTransparentBlack(host);
            std::thread([&host] { renderTransparentBlack(host); }).join();
        }  // the host lets the plug-in go: FreeLibrary, with the host's context current
        EXPECT_EQ(GetModuleHandleA(GetParam().path.c_str()), nullptr) << "the plug-in was not unloaded";
        EXPECT_EQ(EffectHost::currentGlContext(), hostContext.handles());
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginUnload, ::testing::ValuesIn(plugins()));

}  // namespace
}  // namespace Brightloom::WindowsSuite
