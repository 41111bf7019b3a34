// Each plug-in driven through the commands that need no layers, as the host sends them on Windows: from a
// thread on which the host's own GL context is current, which every command must leave current.
#include "effect_host/host.h"
#include "tests/windows/suite_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace Brightloom::WindowsSuite {
namespace {

using EffectHost::Deliverable;
using EffectHost::GlBeforeCommand;
using EffectHost::Host;

// Each test gets a fresh host for one plug-in of plugins(), and TearDown sends global setdown if
// the test left the effect set up.
class PluginCommands : public ::testing::TestWithParam<PluginInfo> {
protected:
    void SetUp() override {
        host = std::make_unique<Host>(Deliverable::load(GetParam().path));
        // The check in send that compares glBefore with the host's own context relies on this
        // setting being in place before the first command.
        host->setGlBeforeCommand(GlBeforeCommand::HostContext);
    }
    void TearDown() override {
        // host stays null when loading the deliverable throws in SetUp; setUp is false when the
        // test never sent global setup or already sent setdown, so setdown goes out at most once.
        if (host && setUp)
            host->send(PF_Cmd_GLOBAL_SETDOWN);
    }

    // Sends the command and checks what every command owes the host.
    PF_Err send(PF_Cmd command) {
        const PF_Err result = host->send(command);
        // The flag turns on with global setup and off with global setdown: setup then parameter
        // setup gives true, true; a later setdown gives false.
        setUp = (setUp || command == PF_Cmd_GLOBAL_SETUP) && command != PF_Cmd_GLOBAL_SETDOWN;
        // gtest streams the message only when the check fails, so front() is read only on a
        // non-empty list.
        EXPECT_TRUE(host->violations().empty()) << "command " << command << ": " << host->violations().front();
        EXPECT_EQ(host->lastCommand().glAfter, host->lastCommand().glBefore)
            << "command " << command << " left another GL context current";
        // Besides restoring the context, a command must have been entered with the host's own
        // context current.
        EXPECT_EQ(host->lastCommand().glBefore, host->glContext().handles());
        return result;
    }

    // The About text is built from this property-list entry.
    std::string displayName() const { return host->deliverable().pipl().find("name")->value.text; }

    std::unique_ptr<Host> host;
    bool setUp = false;
};

TEST_P(PluginCommands, GlobalSetupDeclaresVersionOneAndNoOptionalCapabilities) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    // Each value read here must also match the matching property-list word below.
    EXPECT_EQ(host->outData().my_version, 0x80001u);
    EXPECT_EQ(host->outData().out_flags, 0u);
    EXPECT_EQ(host->outData().out_flags2, 0u);
    // The same words stand in the property list.
    EXPECT_EQ(host->deliverable().pipl().find("eVER")->value.number, host->outData().my_version);
    EXPECT_EQ(host->deliverable().pipl().find("eGLO")->value.number, host->outData().out_flags);
    EXPECT_EQ(host->deliverable().pipl().find("eGL2")->value.number, host->outData().out_flags2);
}

TEST_P(PluginCommands, AboutNamesTheEffectAndItsVersion) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_ABOUT), PF_Err_NONE);
    const PF_OutData& out = host->outData();
    // return_msg need not end in a terminator, so strnlen stops at the array's end.
    const std::string text(out.return_msg, strnlen(out.return_msg, sizeof out.return_msg));
    // For a plug-in named "BLMountBox" this expects "BLMountBox v1.0\rBLMountBox".
    EXPECT_EQ(text, displayName() + " v1.0\r" + displayName());
}

TEST_P(PluginCommands, ParameterSetupDeclaresEveryParameter) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    EXPECT_EQ(host->outData().num_params, GetParam().paramCount);
    EXPECT_EQ(host->params().count(), GetParam().paramCount);
    // paramCount counts the effect's own layer, which is not added through addParams: a count of 4
    // expects 3 additions.
    EXPECT_EQ(host->lastCommand().addParams.size(), static_cast<std::size_t>(GetParam().paramCount - 1));
}

TEST_P(PluginCommands, GlobalSetdownAfterSetupSucceeds) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    // After this send the setUp flag is false, so TearDown sends no second setdown.
    EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
}

TEST_P(PluginCommands, CommandsItDoesNotHandleDoNothing) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    // These are command numbers the plug-ins are expected to ignore, including ones outside the
    // defined range; each must succeed and ask nothing of the host.
    for (PF_Cmd command : {2, 5, 6, 7, 8, 9, 10, 12, 13, 24, 99, -1}) {
        EXPECT_EQ(send(command), PF_Err_NONE) << "command " << command;
        EXPECT_EQ(host->lastCommand().addParams.size() + host->lastCommand().checkouts.size() +
                      host->lastCommand().acquisitions.size(),
                  0u)
            << "command " << command;
    }
}

// One instance per built plug-in, named through PrintTo.
INSTANTIATE_TEST_SUITE_P(Plugins, PluginCommands, ::testing::ValuesIn(plugins()));

}  // namespace
}  // namespace Brightloom::WindowsSuite
