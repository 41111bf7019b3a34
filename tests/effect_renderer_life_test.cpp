// The life of the effect's one renderer through its EntryPointFunc, in each effect's unit test program: made
// at setup, deleted at setdown (without a GL call when the root cannot be made current), none to render with
// in between, and a new one after the next setup that renders the picture the first one did.
#include "tests/in_process_fixture.h"

#include <win32_gl/test_control.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace effect_test {
namespace {

constexpr Pixel kUnwritten{0x5A, 0x5A, 0x5A, 0x5A};

// An opaque layer that differs in every pixel.
TestWorld gradient(std::int32_t width, std::int32_t height) {
    TestWorld world(width, height, width * 4);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            world.at(x, y) = Pixel{255, static_cast<std::uint8_t>(20 * x), static_cast<std::uint8_t>(30 * y), 77};
    return world;
}

class EffectRendererLifeTest : public InProcessTest {
protected:
    void SetUp() override {
        InProcessTest::SetUp();
        output = TestWorld(8, 6, 8 * 4, kUnwritten);
        host.setInput(input);
        ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    }

    // Renders into an output of unwritten pixels and returns it.
    std::vector<std::uint8_t> render() {
        for (std::int32_t y = 0; y < output.height(); ++y)
            for (std::int32_t x = 0; x < output.width(); ++x)
                output.at(x, y) = kUnwritten;
        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
        return output.bytes();
    }

    TestWorld input = gradient(8, 6);
};

TEST_F(EffectRendererLifeTest, SetdownDeletesTheRendererAndTheNextSetupMakesOneThatRendersAsBefore) {
    ASSERT_TRUE(effectRendererExists());
    const std::vector<std::uint8_t> first = render();
    ASSERT_NE(first, TestWorld(8, 6, 8 * 4, kUnwritten).bytes()) << "the first render drew nothing";

    for (bool rootFails : {false, true, false}) {
        SCOPED_TRACE(rootFails ? "root cannot be made current" : "root current");
        const int contextsBefore = win32gl_live_gl_contexts();
        if (rootFails)
            win32gl_fail_call("wglMakeCurrent", 1);
        render_test::GLCallRecorder recorder;
        EXPECT_EQ(send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
        // Without the root a GL call would reach whatever context is current: the objects go with the contexts.
        if (rootFails) {
            for (const char* call : {"glDeleteProgram", "glDeleteVertexArrays", "glDeleteBuffers", "glDeleteTextures"})
                EXPECT_EQ(recorder.count(call), 0) << call;
        }
        EXPECT_FALSE(effectRendererExists());
        EXPECT_EQ(win32gl_live_gl_contexts(), contextsBefore - 2) << "the root and the thread's context";
        win32gl_reset_controls();

        EXPECT_EQ(send(PF_Cmd_RENDER), PF_Err_INTERNAL_STRUCT_DAMAGED) << "nothing to render with after setdown";
        EXPECT_EQ(win32gl_call_count("wglMakeCurrent"), 0);

        ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        EXPECT_TRUE(effectRendererExists());
        EXPECT_EQ(render(), first);
    }
}

}  // namespace
}  // namespace effect_test
