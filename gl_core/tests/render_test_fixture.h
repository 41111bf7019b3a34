// GoogleTest pieces shared by the rendering tests (kept out of render_test_support, which the benchmark
// builds without GoogleTest).
#pragma once

#include <cstdint>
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

// An opaque image that differs per seed, with distinct rows and columns.
inline TestWorld seededImage(std::int32_t width, std::int32_t height, int seed) {
    TestWorld world(width, height, width * 4 + 4 * (seed % 3));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            world.at(x, y) = Pixel{255, static_cast<std::uint8_t>(seed * 31 + x),
                                   static_cast<std::uint8_t>(y * 5 + seed), static_cast<std::uint8_t>(x * y + 7)};
        }
    }
    return world;
}

// Renders a seeded image and reports whether every pixel came back.
inline ::testing::AssertionResult rendersExactly(FakeHost& host, SamplingPass& pass, std::int32_t width,
                                                 std::int32_t height, int seed) {
    TestWorld input = seededImage(width, height, seed);
    TestWorld output(width, height, width * 4 + 8, Pixel{0xCD, 0xCD, 0xCD, 0xCD});
    renderRoundTrip(host, pass, input, output);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if (output.at(x, y) != input.at(x, y)) {
                return ::testing::AssertionFailure() << "seed " << seed << ": pixel " << x << ", " << y << " is "
                                                     << output.at(x, y) << ", not " << input.at(x, y);
            }
        }
    }
    if (!output.paddingUntouched()) {
        return ::testing::AssertionFailure() << "seed " << seed << ": row padding written";
    }
    return ::testing::AssertionSuccess();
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
