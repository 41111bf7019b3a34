// GoogleTest pieces shared by the rendering tests (kept out of render_test_support, which the benchmark
// builds without GoogleTest).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "render_test_support.h"

namespace render_test {

// What `action` prints on standard output (C stdio, as the core prints).
inline std::string capturedStdout(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// For tests of the process-wide render target stack: each starts and ends with the stack released in the
// main context, so that none sees what another left behind.
class FreshStackTest : public testing::Test {
protected:
    void SetUp() override {
        mainContext();
        stack.destroy();
    }
    void TearDown() override {
        mainContext();
        stack.destroy();
    }

    core::RenderTargetStack& stack = core::RenderTargetStack::instance();
};

}  // namespace render_test
