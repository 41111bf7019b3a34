// The fixture of the tests that drive BL Mount Box through the stand-in host: the deliverable loaded once
// per suite, a fresh host per test, every command's manners checked, and global setdown at the end of a
// test that set the effect up.
#pragma once

#include "effect_host/host.h"
#include "effect_host/testing/problem_list.h"

#include <win32_gl/test_control.h>

#include <gtest/gtest.h>

#include <memory>

namespace Brightloom::EffectHost {

class MountBoxHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { deliverable = Deliverable::load(BL_MOUNT_BOX_PATH); }
    static void TearDownTestSuite() { deliverable.reset(); }

    void SetUp() override {
        win32gl_reset_controls();
        host = std::make_unique<Host>(deliverable);
    }
    void TearDown() override {
        win32gl_reset_controls();
        if (setUp)
            send(PF_Cmd_GLOBAL_SETDOWN);
        host.reset();
    }

    // Sends a command and checks the effect's manners afterwards.
    PF_Err send(PF_Cmd command) {
        const PF_Err result = host->send(command);
        EXPECT_TRUE(host->violations().empty())
            << "command " << command << ":" << Testing::joined(host->violations());
        if (command == PF_Cmd_GLOBAL_SETUP)
            setUp = true;
        if (command == PF_Cmd_GLOBAL_SETDOWN)
            setUp = false;
        return result;
    }

    // The GL context the host has current before each command, for both cases that matter: its own, or none.
    static constexpr GlBeforeCommand kHostStates[] = {GlBeforeCommand::HostContext, GlBeforeCommand::NoContext};

    CurrentGlContext expectedAfter(GlBeforeCommand state) {
        return state == GlBeforeCommand::HostContext ? host->glContext().handles() : CurrentGlContext{};
    }

    static inline std::shared_ptr<Deliverable> deliverable;
    std::unique_ptr<Host> host;
    bool setUp = false;
};

}  // namespace Brightloom::EffectHost
