// GL running out of memory for real, under an address-space limit: a render whose target, layer, layer
// texture or resolve GL cannot hold fails, leaves no half-made object behind, and the stack serves the next
// render; what earlier work left in GL's error flags is never blamed on a render.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glbinding/gl/gl.h>

#include "address_space_limit.h"
#include "fresh_process.h"
#include "gl_core/gl_out_of_memory.h"
#include "gl_core/world_transfer.h"
#include "render_test_fixture.h"

namespace render_test {
namespace {

using gl_core_test::AddressSpaceLimit;
using gl_core_test::mebibytes;

// The image sizes below against the headrooms: 4096 x 4096 takes 64 MiB as bytes (output renderbuffer,
// resolve texture), at least 256 MiB multisampled (4 samples or more) and 256 MiB as a float texture;
// 2048 x 2048 takes a quarter of each. The small renders of 8 x 6 need next to nothing.
constexpr std::int32_t largeSide = 4096;
constexpr std::int32_t mediumSide = 2048;
constexpr std::uint64_t roomForTheOutputRenderbuffer = mebibytes(160);
constexpr std::uint64_t roomForSmallRenders = mebibytes(32);
constexpr std::uint64_t roomForLessThanAResolve = mebibytes(8);

constexpr Pixel outputMarker{0xCD, 0xCD, 0xCD, 0xCD};

class OutOfMemoryTest : public FreshStackTest {
protected:
    // Each case runs in a fresh process: the limit leaves room only for what the process maps anew, but address
    // space that it holds mapped and unused (the malloc arena of a thread that an earlier test ended, say) takes
    // a large allocation without mapping more, and GL would not run out where the case says.
    void inFreshProcess(const std::function<void()>& check) {
        gl_core_test::inFreshProcess([&] {
            // The context's first render builds the programs and the driver's threads, with memory of their own.
            ASSERT_TRUE(rendersExactly(host, pass, 8, 6, 1));
            check();
        });
    }

    FakeHost host;
    SamplingPass pass;
};

TEST_F(OutOfMemoryTest, ResizeWhoseOutputRenderbufferGLCannotHoldFailsAndLeavesTheStackUnsized) {
    inFreshProcess([&] {
        const LiveGLObjects withSmallTarget = LiveGLObjects::now();
        AddressSpaceLimit limit(roomForSmallRenders);

        EXPECT_FALSE(resizeTarget(stack, largeSide, largeSide));
        EXPECT_EQ(stack.targetWidth(), 0);
        EXPECT_EQ(stack.targetHeight(), 0);
        EXPECT_EQ(stack.outputRenderbuffer(), 0u);
        EXPECT_EQ(stack.outputFramebuffer(), 0u);
        EXPECT_EQ(stack.multisampleFramebuffer(), 0u);
        EXPECT_EQ(stack.resolveFramebuffer(), 0u);
        LiveGLObjects withoutTarget = withSmallTarget;
        withoutTarget.renderbuffers -= 1;
        withoutTarget.framebuffers -= 3;
        EXPECT_EQ(LiveGLObjects::now(), withoutTarget);

        EXPECT_TRUE(rendersExactly(host, pass, 8, 6, 2));
    });
}

TEST_F(OutOfMemoryTest, BeginWhoseLayerGLCannotHoldFailsAndLeavesNoLayer) {
    inFreshProcess([&] {
        AddressSpaceLimit limit(roomForTheOutputRenderbuffer);
        ASSERT_TRUE(resizeTarget(stack, largeSide, largeSide));
        const int renderbuffers = LiveGLObjects::now().renderbuffers;

        bool begun = true;
        const std::string printed = capturedStdout([&] { begun = beginTarget(stack); });
        EXPECT_FALSE(begun);
#ifdef BL_GL_CORE_STACK_OPTIONS
        EXPECT_EQ(printed, "framebuffer incomplete:" + std::to_string(stack.multisampleFramebuffer()));
#else
        EXPECT_EQ(printed, "");
#endif
        EXPECT_EQ(stack.layerCount(), 0u);
        EXPECT_EQ(LiveGLObjects::now().renderbuffers, renderbuffers);

        // The same size again fails the same way; a size that fits renders.
        EXPECT_TRUE(resizeTarget(stack, largeSide, largeSide));
        capturedStdout([&] { EXPECT_FALSE(beginTarget(stack)); });
        EXPECT_TRUE(rendersExactly(host, pass, 8, 6, 2));
    });
}

TEST_F(OutOfMemoryTest, PushWhoseLayerGLCannotHoldFailsAndDrawingGoesOnBelow) {
    inFreshProcess([&] {
        ASSERT_TRUE(resizeTarget(stack, mediumSide, mediumSide));
        ASSERT_TRUE(beginTarget(stack));
        const gl::GLuint bottom = stack.topLayer();
        const LiveGLObjects oneLayer = LiveGLObjects::now();
        {
            AddressSpaceLimit limit(roomForSmallRenders);
            capturedStdout([&] { EXPECT_FALSE(pushLayer(stack)); });
        }
        EXPECT_EQ(LiveGLObjects::now(), oneLayer);
        ASSERT_EQ(stack.layerCount(), 1u);
        EXPECT_EQ(stack.topLayer(), bottom);
        EXPECT_EQ(colourAttachment(), bottom);
        EXPECT_EQ(static_cast<gl::GLuint>(integer(gl::GL_DRAW_FRAMEBUFFER_BINDING)), stack.multisampleFramebuffer());

        const gl::GLfloat green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        gl::glClearBufferfv(gl::GL_COLOR, 0, green);
        stack.finish(1.0f);
        EXPECT_EQ(readFramebuffer(1, 1).front(), (Pixel{255, 0, 255, 0})) << "opaque green, alpha first";
        EXPECT_TRUE(rendersExactly(host, pass, 8, 6, 2));
    });
}

TEST_F(OutOfMemoryTest, UploadOfALayerGLCannotHoldThrowsAndLeavesNoTexture) {
    inFreshProcess([&] {
        TestWorld layer(mediumSide, mediumSide, mediumSide * 4, Pixel{255, 1, 2, 3});
        ASSERT_TRUE(resizeTarget(stack, 8, 6));
        ASSERT_TRUE(beginTarget(stack));
        const LiveGLObjects before = LiveGLObjects::now();
        std::uint64_t bytesPerPixel = 0;
        gl::GLenum pixelType = gl::GL_NONE;
        float multiplier = 0.0f;
        {
            AddressSpaceLimit limit(roomForSmallRenders);
            EXPECT_THROW(core::uploadWorldTexture(core::WorldFormat::argb, layer.world(), host.inData(), bytesPerPixel,
                                                  pixelType, multiplier),
                         core::GLOutOfMemory);
        }
        EXPECT_EQ(LiveGLObjects::now(), before);
        EXPECT_EQ(integer(gl::GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(integer(gl::GL_UNPACK_ROW_LENGTH), 0);
        EXPECT_TRUE(rendersExactly(host, pass, 8, 6, 2));
    });
}

TEST_F(OutOfMemoryTest, ReadbackAfterAResolveGLCannotHoldThrowsAndLeavesTheOutputUnwritten) {
    inFreshProcess([&] {
        TestWorld output(mediumSide, mediumSide, mediumSide * 4, outputMarker);
        const std::vector<std::uint8_t> untouched = output.bytes();
        ASSERT_TRUE(resizeTarget(stack, mediumSide, mediumSide));
        ASSERT_TRUE(beginTarget(stack));
        const gl::GLfloat red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        gl::glClearBufferfv(gl::GL_COLOR, 0, red);
        {
            AddressSpaceLimit limit(roomForLessThanAResolve);
            stack.finish(1.0f);
        }
        EXPECT_THROW(core::readbackWorld(mediumSide, mediumSide, output.world(), host.inData(), core::WorldFormat::argb,
                                         4, gl::GL_UNSIGNED_BYTE),
                     core::GLOutOfMemory);
        EXPECT_TRUE(output.bytes() == untouched) << "the output world was written";
        EXPECT_EQ(host.suitesReleased, host.suitesAcquired);
        EXPECT_EQ(host.handlesDisposed, host.handlesMade);
        EXPECT_EQ(host.unlocks, host.locks);
        EXPECT_TRUE(rendersExactly(host, pass, 8, 6, 2));
    });
}

// A float texture GL cannot hold, deleted at once: GL_OUT_OF_MEMORY stays in the error flags.
void leaveAnOutOfMemoryError() {
    AddressSpaceLimit limit(roomForSmallRenders);
    gl::GLuint texture = 0;
    gl::glGenTextures(1, &texture);
    gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
    gl::glTexImage2D(gl::GL_TEXTURE_2D, 0, static_cast<gl::GLint>(gl::GL_RGBA32F), largeSide, largeSide, 0, gl::GL_RGBA,
                     gl::GL_FLOAT, nullptr);
    gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
    gl::glDeleteTextures(1, &texture);
}

TEST_F(OutOfMemoryTest, AnErrorLeftBeforeARenderIsNotBlamedOnIt) {
    inFreshProcess([&] {
        leaveAnOutOfMemoryError();
        ASSERT_EQ(gl::glGetError(), gl::GL_OUT_OF_MEMORY) << "no error was left";

        // Left before a render at a new size (resize makes the target) and before one at the same size.
        leaveAnOutOfMemoryError();
        EXPECT_TRUE(rendersExactly(host, pass, 9, 5, 2));
        leaveAnOutOfMemoryError();
        EXPECT_TRUE(rendersExactly(host, pass, 9, 5, 3));
    });
}

}  // namespace
}  // namespace render_test
