// A fixture for calling the effect of a unit test program in-process, through its EntryPointFunc and the
// in-process host: each test starts and ends with no context current and the Win32/WGL stand-in's controls
// reset, and the effect is set down after it (a setdown without setup does nothing).
#pragma once

#include "tests/in_process_host.h"

#include <win32_gl/test_control.h>

#include <gtest/gtest.h>

namespace effect_test {

class InProcessTest : public testing::Test {
protected:
    void SetUp() override {
        wglMakeCurrent(nullptr, nullptr);
        win32gl_reset_controls();
    }
    void TearDown() override {
        win32gl_reset_controls();
        send(PF_Cmd_GLOBAL_SETDOWN);
        wglMakeCurrent(nullptr, nullptr);
    }

    // Sends a command with the host's records and parameters and the output world.
    PF_Err send(PF_Cmd command) { return host.send(command, output.world()); }

    InProcessHost host;
    TestWorld output{4, 4, 4 * 4};  // a test may give another
};

}  // namespace effect_test
