// A fixture for driving one deliverable through the stand-in host: the deliverable is loaded once per
// process, each test gets a fresh host, every command is checked for the host's manners, and an effect left
// set up is set down after the test.
#pragma once

#include "effect_host/host.h"
#include "effect_host/testing/problem_list.h"

#include <win32_gl/test_control.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace Brightloom::EffectHost {

class StandInHostTest : public ::testing::Test {
protected:
    explicit StandInHostTest(const std::string& deliverablePath) : deliverable(loaded(deliverablePath)) {}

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
        EXPECT_TRUE(host->violations().empty()) << "command " << command << ":" << Testing::joined(host->violations());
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

    // The last render left every pixel of the output world as the host gave it.
    void expectOutputUnwritten() {
        for (int y = 0; y < host->output().height(); ++y)
            for (int x = 0; x < host->output().width(); ++x)
                ASSERT_EQ(host->output().pixel(x, y), Host::kUnwrittenPixel) << x << ", " << y;
    }

    std::shared_ptr<Deliverable> deliverable;
    std::unique_ptr<Host> host;
    bool setUp = false;

    // Each deliverable is loaded once per process.
    static std::shared_ptr<Deliverable> loaded(const std::string& path) {
        static std::map<std::string, std::shared_ptr<Deliverable>> deliverables;
        std::shared_ptr<Deliverable>& found = deliverables[path];
        if (!found)
            found = Deliverable::load(path);
        return found;
    }
};

}  // namespace Brightloom::EffectHost
