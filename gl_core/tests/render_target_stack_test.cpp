// The render target stack: sizing, the layer stack (begin, push, pop, finish), release and teardown,
// checked on GL state, recorded GL calls and real pixels.
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glbinding/gl/gl.h>

#include "gl_core/leftover_layers.h"
#include "render_test_fixture.h"

namespace render_test {
namespace {

// The RGBA bytes of a texture, seen as pixels (GL's r, g, b, a in the fields alpha, red, green, blue).
std::vector<Pixel> textureBytes(gl::GLuint texture, std::int32_t width, std::int32_t height) {
    // The vector is filled with a non-zero pattern first, so texels that glGetTexImage leaves
    // unwritten cannot pass for the all-zero layer that a later check expects. Rows of width × 4
    // bytes are always a multiple of the default pack alignment of 4, so no padding falls between
    // rows.
    std::vector<Pixel> texels(static_cast<std::size_t>(width) * height, Pixel{1, 2, 3, 4});
    gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
    gl::glGetTexImage(gl::GL_TEXTURE_2D, 0, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, texels.data());
    // Unbinding afterwards leaves no texture bound on the active unit for the next GL step.
    gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
    return texels;
}

bool allEqual(const std::vector<Pixel>& pixels, const Pixel& expected) {
    // An empty vector counts as all equal, because std::all_of over no elements is true.
    return std::all_of(pixels.begin(), pixels.end(), [&](const Pixel& pixel) { return pixel == expected; });
}

using RenderTargetStackTest = FreshStackTest;

TEST_F(RenderTargetStackTest, ResizeToTheCurrentSizeMakesNoGLCall) {
    {
        GLCallRecorder recorder;
        // SetUp destroyed the stack, so it already stands at 0 × 0. This resize is therefore to
        // the current size and must create neither a renderbuffer nor a framebuffer: both names
        // stay 0.
        ASSERT_TRUE(resizeTarget(stack, 0, 0));
        EXPECT_TRUE(recorder.calls().empty()) << recorder.summary();
        EXPECT_EQ(stack.outputRenderbuffer(), 0u);
        EXPECT_EQ(stack.outputFramebuffer(), 0u);
    }
    // The first recorder's scope has ended, so this 8 × 8 resize is not recorded; only the
    // repeated resizes below are under test.
    ASSERT_TRUE(resizeTarget(stack, 8, 8));
    GLCallRecorder recorder;
    ASSERT_TRUE(resizeTarget(stack, 8, 8));
#ifdef BL_GL_CORE_STACK_OPTIONS
    // The third argument here is false, while resizeTarget passes true, yet no GL call is still
    // expected.
    ASSERT_TRUE(stack.resize(8, 8, false));  // only the size is compared
#endif
    EXPECT_TRUE(recorder.calls().empty()) << recorder.summary();
}

TEST_F(RenderTargetStackTest, ResizeMakesTheOutputRenderbufferAndTheFramebuffers) {
    ASSERT_TRUE(resizeTarget(stack, 5, 3));
    EXPECT_EQ(stack.targetWidth(), 5);
    EXPECT_EQ(stack.targetHeight(), 3);
    EXPECT_NE(stack.outputFramebuffer(), 0u);
    EXPECT_NE(stack.resolveFramebuffer(), 0u);
    EXPECT_NE(stack.multisampleFramebuffer(), 0u);
    // This is an ASSERT because the parameter queries below act on whichever renderbuffer is bound
    // and would be meaningless without an output renderbuffer.
    ASSERT_NE(stack.outputRenderbuffer(), 0u);
    // Resize leaves the new output renderbuffer bound, which is what lets
    // glGetRenderbufferParameteriv on GL_RENDERBUFFER inspect it.
    EXPECT_EQ(static_cast<gl::GLuint>(integer(gl::GL_RENDERBUFFER_BINDING)), stack.outputRenderbuffer());
    gl::GLint value = 0;
    gl::glGetRenderbufferParameteriv(gl::GL_RENDERBUFFER, gl::GL_RENDERBUFFER_WIDTH, &value);
    EXPECT_EQ(value, 5);
    gl::glGetRenderbufferParameteriv(gl::GL_RENDERBUFFER, gl::GL_RENDERBUFFER_HEIGHT, &value);
    EXPECT_EQ(value, 3);
    gl::glGetRenderbufferParameteriv(gl::GL_RENDERBUFFER, gl::GL_RENDERBUFFER_SAMPLES, &value);
    // The output renderbuffer is single-sample; only the layers checked in the begin test carry
    // samples.
    EXPECT_EQ(value, 0);

    // A new size replaces the output renderbuffer: one alive before and after. GL may hand out the old
    // name again, so the count says whether the old one went; a different name must be dead.
    const gl::GLuint oldRenderbuffer = stack.outputRenderbuffer();
    // LiveGLObjects::now asks GL about every name below probedNameBound, so it counts the output
    // renderbuffer whatever name it was given.
    const int renderbuffersBefore = LiveGLObjects::now().renderbuffers;
    ASSERT_TRUE(resizeTarget(stack, 6, 3));
    EXPECT_EQ(LiveGLObjects::now().renderbuffers, renderbuffersBefore) << "the old output renderbuffer is alive";
    if (oldRenderbuffer != stack.outputRenderbuffer()) {
        EXPECT_EQ(gl::glIsRenderbuffer(oldRenderbuffer), gl::GL_FALSE) << "the old output renderbuffer is alive";
    }
}

// One refused size case; `name` becomes the test's name through the lambda given to
// INSTANTIATE_TEST_SUITE_P and its printed form through PrintTo.
struct RefusedSize {
    const char* name;
    std::int64_t width, height;  // -2 stands for one more than the driver holds
};

void PrintTo(const RefusedSize& size, std::ostream* out) { *out << size.name; }

class RefusedSizeTest : public RenderTargetStackTest, public testing::WithParamInterface<RefusedSize> {};

TEST_P(RefusedSizeTest, ResizeRefusesAndKeepsTheTarget) {
    // This is the smaller of the two driver limits, so one past it exceeds at least one of them.
    const gl::GLint largest = std::min({integer(gl::GL_MAX_RENDERBUFFER_SIZE), integer(gl::GL_MAX_TEXTURE_SIZE)});
    const auto size = [&](std::int64_t value) {
        // For example, with a largest of 16384, -2 becomes 16385, while -1 and every other value
        // pass through unchanged. The sum is formed in 64 bits before it is narrowed to 32.
        return static_cast<std::int32_t>(value == -2 ? std::int64_t{largest} + 1 : value);
    };
    ASSERT_TRUE(resizeTarget(stack, 8, 8));
    const gl::GLuint renderbuffer = stack.outputRenderbuffer();

    GLCallRecorder recorder;
    EXPECT_FALSE(resizeTarget(stack, size(GetParam().width), size(GetParam().height)));
    // A refused resize may read limits with glGetIntegerv but must not create, delete or bind
    // anything. A resize that makes no call at all also passes this loop.
    for (const std::string& name : recorder.names()) {
        EXPECT_EQ(name, "glGetIntegerv") << "a refused size touched the target";
    }
    EXPECT_EQ(stack.targetWidth(), 8);
    EXPECT_EQ(stack.targetHeight(), 8);
    EXPECT_EQ(stack.outputRenderbuffer(), renderbuffer);
}

// The fifth case passes the largest 32-bit integer for both sides, which also lies above either
// driver limit.
INSTANTIATE_TEST_SUITE_P(Sizes, RefusedSizeTest,
                         testing::Values(RefusedSize{"NegativeWidth", -1, 4}, RefusedSize{"NegativeHeight", 4, -1},
                                         RefusedSize{"WiderThanTheDriverHolds", -2, 4},
                                         RefusedSize{"TallerThanTheDriverHolds", 4, -2},
                                         RefusedSize{"LargestIntegers", std::numeric_limits<std::int32_t>::max(),
                                                     std::numeric_limits<std::int32_t>::max()}),
                         [](const testing::TestParamInfo<RefusedSize>& info) { return std::string(info.param.name); });

TEST_F(RenderTargetStackTest, BeginPushesOneClearedMultisampleLayer) {
    ASSERT_TRUE(resizeTarget(stack, 6, 4));
    // Blending is turned on before begin, so that the check below shows begin turning it off.
    gl::glEnable(gl::GL_BLEND);
    ASSERT_TRUE(beginTarget(stack));

    ASSERT_EQ(stack.layerCount(), 1u);
    const gl::GLuint layer = stack.topLayer();
    // Begin points both the draw and the read bindings at the multisample framebuffer, with the
    // first layer as its colour attachment.
    EXPECT_EQ(static_cast<gl::GLuint>(integer(gl::GL_DRAW_FRAMEBUFFER_BINDING)), stack.multisampleFramebuffer());
    EXPECT_EQ(static_cast<gl::GLuint>(integer(gl::GL_READ_FRAMEBUFFER_BINDING)), stack.multisampleFramebuffer());
    EXPECT_EQ(colourAttachment(), layer);
    EXPECT_EQ(gl::glCheckFramebufferStatus(gl::GL_FRAMEBUFFER), gl::GL_FRAMEBUFFER_COMPLETE);
    // The layer is also left as the bound renderbuffer, so the sample query below reads the layer.
    EXPECT_EQ(static_cast<gl::GLuint>(integer(gl::GL_RENDERBUFFER_BINDING)), layer);
    gl::GLint samples = 0;
    gl::glGetRenderbufferParameteriv(gl::GL_RENDERBUFFER, gl::GL_RENDERBUFFER_SAMPLES, &samples);
    // Layers take 8 samples, capped by the driver: a driver with GL_MAX_SAMPLES of 4 gives 4.
    EXPECT_EQ(samples, std::min(8, integer(gl::GL_MAX_SAMPLES)));
    gl::GLint viewport[4] = {};
    gl::glGetIntegerv(gl::GL_VIEWPORT, viewport);
    // The viewport covers the whole 6 × 4 target.
    EXPECT_EQ(std::vector<gl::GLint>(viewport, viewport + 4), (std::vector<gl::GLint>{0, 0, 6, 4}));
    EXPECT_EQ(gl::glIsEnabled(gl::GL_BLEND), gl::GL_FALSE);
    EXPECT_EQ(gl::glIsEnabled(gl::GL_MULTISAMPLE), gl::GL_TRUE);

    // The layer starts transparent black, whatever clear colour was set before.
    gl::glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl::glClear(gl::GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(pushLayer(stack));
    gl::GLuint texture = stack.pop();
    EXPECT_TRUE(allEqual(textureBytes(texture, 6, 4), Pixel{0, 0, 0, 0}));
    // The popped texture belongs to the caller, who must delete it.
    gl::glDeleteTextures(1, &texture);
}

TEST_F(RenderTargetStackTest, PushAndPopNestAndFinishCopiesTheBottomLayer) {
    ASSERT_TRUE(resizeTarget(stack, 6, 4));
    // A first render binds the framebuffers (only then do they count as objects) and builds the copy pass.
    ASSERT_TRUE(beginTarget(stack));
    // This first render is a warm-up; the snapshot taken after it makes the comparison at the end
    // count only what the second render leaves behind.
    stack.finish(1.0f);
    const LiveGLObjects before = LiveGLObjects::now();
    ASSERT_TRUE(beginTarget(stack));
    const gl::GLuint bottom = stack.topLayer();
    const gl::GLfloat red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const gl::GLfloat green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // Begin left the bottom layer bound, so this clear fills the bottom layer.
    gl::glClearBufferfv(gl::GL_COLOR, 0, red);

    ASSERT_TRUE(pushLayer(stack));
    ASSERT_EQ(stack.layerCount(), 2u);
    EXPECT_NE(stack.topLayer(), bottom);
    EXPECT_EQ(colourAttachment(), stack.topLayer());
    // The green clear lands only in the pushed layer, because push attached that layer to the
    // framebuffer.
    gl::glClearBufferfv(gl::GL_COLOR, 0, green);

    gl::GLuint top = stack.pop();
    ASSERT_NE(top, 0u);
    // Read straight from a texture, green's GL bytes (0, 255, 0, 255) land in the fields alpha,
    // red, green and blue in that order.
    EXPECT_TRUE(allEqual(textureBytes(top, 6, 4), Pixel{0, 255, 0, 255}));
    gl::glDeleteTextures(1, &top);

    // Drawing goes on into the lower layer.
    ASSERT_EQ(stack.layerCount(), 1u);
    EXPECT_EQ(static_cast<gl::GLuint>(integer(gl::GL_DRAW_FRAMEBUFFER_BINDING)), stack.multisampleFramebuffer());
    EXPECT_EQ(colourAttachment(), bottom);
    // After a pop, the bottom layer is again both the colour attachment and the bound
    // renderbuffer.
    EXPECT_EQ(static_cast<gl::GLuint>(integer(gl::GL_RENDERBUFFER_BINDING)), bottom);

    // Finish copies the bottom layer into the output renderbuffer, empties the stack and leaves
    // the output framebuffer bound for both reading and drawing.
    stack.finish(1.0f);
    EXPECT_EQ(stack.layerCount(), 0u);
    EXPECT_EQ(static_cast<gl::GLuint>(integer(gl::GL_DRAW_FRAMEBUFFER_BINDING)), stack.outputFramebuffer());
    EXPECT_EQ(static_cast<gl::GLuint>(integer(gl::GL_READ_FRAMEBUFFER_BINDING)), stack.outputFramebuffer());
    EXPECT_EQ(colourAttachment(), stack.outputRenderbuffer());
    EXPECT_EQ(gl::glIsEnabled(gl::GL_BLEND), gl::GL_FALSE);
    EXPECT_EQ(gl::glIsEnabled(gl::GL_MULTISAMPLE), gl::GL_FALSE);
    // Opaque red, alpha first.
    EXPECT_TRUE(allEqual(readFramebuffer(6, 4), Pixel{255, 255, 0, 0}));

    // Pop and finish must have deleted every layer and resolve texture made since the snapshot.
    EXPECT_EQ(LiveGLObjects::now(), before) << "layers or resolve textures left behind";
}

TEST_F(RenderTargetStackTest, EmptyPopAndFinishMakeNoGLCall) {
    ASSERT_TRUE(resizeTarget(stack, 4, 4));
    GLCallRecorder recorder;
    // Without a begin the stack holds no layers, so pop returns 0 and finish must return before
    // any GL call.
    EXPECT_EQ(stack.pop(), 0u);
    stack.finish(1.0f);
    EXPECT_TRUE(recorder.calls().empty()) << recorder.summary();
}

TEST_F(RenderTargetStackTest, ReleaseTwiceDeletesNothingTheSecondTime) {
    ASSERT_TRUE(resizeTarget(stack, 4, 4));
    ASSERT_TRUE(beginTarget(stack));
    ASSERT_TRUE(pushLayer(stack));
    {
        GLCallRecorder recorder;
        stack.release();
        // The three framebuffers are the output, resolve and multisample ones; the renderbuffer
        // count follows the existing note.
        EXPECT_EQ(recorder.count("glDeleteFramebuffers"), 3);
        EXPECT_EQ(recorder.count("glDeleteRenderbuffers"), 3);  // the output and two layers
    }
    EXPECT_EQ(stack.layerCount(), 0u);
    EXPECT_EQ(stack.outputRenderbuffer(), 0u);
    EXPECT_EQ(stack.outputFramebuffer(), 0u);
    // Release deletes the objects but keeps the recorded size.
    EXPECT_EQ(stack.targetWidth(), 4);

    GLCallRecorder recorder;
    // The names are already 0 after the first release, so the second finds nothing to delete.
    stack.release();
    EXPECT_TRUE(recorder.calls().empty()) << recorder.summary();
}

TEST_F(RenderTargetStackTest, BeginDropsTheLayersOfARenderCutShort) {
    ASSERT_TRUE(resizeTarget(stack, 4, 4));
    ASSERT_TRUE(beginTarget(stack));
    const LiveGLObjects oneLayer = LiveGLObjects::now();
    ASSERT_TRUE(pushLayer(stack));
    ASSERT_TRUE(pushLayer(stack));

    // Two pushes were never popped or finished. A new begin drops them together with the old
    // bottom layer and makes one fresh layer, so the counts match the one-layer snapshot.
    ASSERT_TRUE(beginTarget(stack));
    EXPECT_EQ(stack.layerCount(), 1u);
    EXPECT_EQ(LiveGLObjects::now(), oneLayer);
}

// A render cut short by an exception drops its layers as it unwinds, while its own context is current;
// with another context current (the host's, put back), it leaves them for the next begin.
TEST_F(RenderTargetStackTest, ARenderCutShortDropsItsLayersWhileItsContextIsCurrent) {
    ASSERT_TRUE(resizeTarget(stack, 4, 4));
    const LiveGLObjects before = LiveGLObjects::now();
    try {
        // The guard is built before begin, so its destructor runs during unwinding, after the push
        // and while this test's context is still current.
        const core::LeftoverLayers leftovers;
        ASSERT_TRUE(beginTarget(stack));
        ASSERT_TRUE(pushLayer(stack));
        // The exception leaves the scope with two layers open; the guard must drop both.
        throw std::runtime_error("cut short");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(stack.layerCount(), 0u);
    EXPECT_EQ(LiveGLObjects::now().renderbuffers, before.renderbuffers) << "a layer is alive";

    {
        const core::LeftoverLayers leftovers;
        ASSERT_TRUE(beginTarget(stack));
        // Here no context is current when the guard is destroyed, so it must leave the layer
        // alone.
        ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    }
    // Putting the main context back shows that the layer survived.
    mainContext();
    EXPECT_EQ(stack.layerCount(), 1u) << "dropped in a context that was not the render's";
}

TEST_F(RenderTargetStackTest, DestroyDeletesNothingTwiceAndARenderAfterItWorks) {
    {
        GLCallRecorder recorder;
        // SetUp has already destroyed the stack, so a second destroy has nothing to delete.
        stack.destroy();
        EXPECT_TRUE(recorder.calls().empty()) << recorder.summary();
    }
    EXPECT_FALSE(stack.hasCopyRenderer());
    EXPECT_EQ(stack.targetWidth(), 0);

    FakeHost host;
    SamplingPass pass;
    TestWorld input(3, 2, 12, Pixel{255, 9, 8, 7});
    TestWorld output(3, 2, 12);
    // The round trip rebuilds the target and the copy pass from nothing after the destroy.
    renderRoundTrip(host, pass, input, output);
    EXPECT_TRUE(stack.hasCopyRenderer());
    // (2, 1) is the last pixel of the 3 × 2 world; rowbytes 12 equals 3 × 4, so the rows carry no
    // padding.
    EXPECT_EQ(output.at(2, 1), (Pixel{255, 9, 8, 7}));
}

// A texture deleted while attached to a framebuffer that is not bound stays alive (a whole image of
// memory per context) until something else is attached there.
TEST_F(RenderTargetStackTest, NoFramebufferKeepsAResolvedTextureAliveAfterItsOwnerDeletesIt) {
    ASSERT_TRUE(resizeTarget(stack, 6, 4));
    ASSERT_TRUE(beginTarget(stack));
    ASSERT_TRUE(pushLayer(stack));
    // Pop resolves the pushed layer through the resolve framebuffer into a texture that the caller
    // then deletes.
    gl::GLuint nested = stack.pop();
    ASSERT_NE(nested, 0u);
    gl::glDeleteTextures(1, &nested);
    stack.finish(1.0f);

    // After finish, neither framebuffer may still hold a colour attachment (GL_NONE), or the
    // deleted texture would live on.
    for (const gl::GLuint framebuffer : {stack.resolveFramebuffer(), stack.multisampleFramebuffer()}) {
        gl::glBindFramebuffer(gl::GL_READ_FRAMEBUFFER, framebuffer);
        // Starting at -1 makes an unanswered query fail the check.
        gl::GLint type = -1;
        gl::glGetFramebufferAttachmentParameteriv(gl::GL_READ_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0,
                                                  gl::GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        EXPECT_EQ(static_cast<gl::GLenum>(type), gl::GL_NONE) << "framebuffer " << framebuffer;
    }
    // The loop bound other framebuffers for reading, so the output framebuffer is bound again.
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, stack.outputFramebuffer());
}

TEST_F(RenderTargetStackTest, DestroyDeletesTheTargetAndTheCopyPass) {
    FakeHost host;
    SamplingPass pass;
    TestWorld input(3, 2, 12, Pixel{255, 9, 8, 7});
    TestWorld output(3, 2, 12);
    renderRoundTrip(host, pass, input, output);

    GLCallRecorder recorder;
    stack.destroy();
    // The three framebuffers are output, resolve and multisample, and the renderbuffer is only the
    // output one since finish left no layers. The copy pass's vertex array, buffer and program
    // make up the rest.
    EXPECT_EQ(recorder.count("glDeleteFramebuffers"), 3);
    EXPECT_EQ(recorder.count("glDeleteRenderbuffers"), 1);
    EXPECT_EQ(recorder.count("glDeleteVertexArrays"), 1);
    EXPECT_EQ(recorder.count("glDeleteBuffers"), 1);
    EXPECT_EQ(recorder.count("glDeleteProgram"), 1);
    EXPECT_FALSE(stack.hasCopyRenderer());
    EXPECT_EQ(stack.targetWidth(), 0);
    EXPECT_EQ(stack.outputFramebuffer(), 0u);
}

TEST_F(RenderTargetStackTest, ReportsAnIncompleteMultisampleFramebufferInTheGlidePackBuildOnly) {
    // A target without pixels cannot be complete.
    ASSERT_TRUE(resizeTarget(stack, 0, 3));
    const std::string printed = capturedStdout([&] { EXPECT_TRUE(beginTarget(stack)); });
#ifdef BL_GL_CORE_STACK_OPTIONS
    // The options build prints the word and the multisample framebuffer's name with no space after
    // the colon.
    EXPECT_EQ(printed, "framebuffer incomplete:" + std::to_string(stack.multisampleFramebuffer()));
#else
    EXPECT_EQ(printed, "");
#endif
    // The render goes on.
    EXPECT_EQ(stack.layerCount(), 1u);
    // Even with an incomplete framebuffer, begin made its layer and finish takes it down.
    stack.finish(1.0f);
    EXPECT_EQ(stack.layerCount(), 0u);
}

#ifdef BL_GL_CORE_STACK_OPTIONS
gl::GLenum attachedType(gl::GLenum attachment) {
    // The query reads the attachment of whatever framebuffer is bound to GL_FRAMEBUFFER.
    gl::GLint type = 0;
    gl::glGetFramebufferAttachmentParameteriv(gl::GL_FRAMEBUFFER, attachment, gl::GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                              &type);
    return static_cast<gl::GLenum>(type);
}

// One extra buffer case: which of depth or stencil to request from push, and the attachment point
// where it must appear.
struct ExtraBuffer {
    const char* name;
    bool depth, stencil;
    gl::GLenum attachment;
};

void PrintTo(const ExtraBuffer& extra, std::ostream* out) { *out << extra.name; }

class PushExtraBufferTest : public RenderTargetStackTest, public testing::WithParamInterface<ExtraBuffer> {};

TEST_P(PushExtraBufferTest, PushAttachesItAndPopDeletesIt) {
    ASSERT_TRUE(stack.resize(4, 4, true));
    ASSERT_TRUE(stack.begin(false, false));
    stack.finish(1.0f);  // binds every framebuffer once, so that they count
    ASSERT_TRUE(stack.begin(false, false));
    const LiveGLObjects oneLayer = LiveGLObjects::now();
    // A depth-only or stencil-only push must print nothing, which shows its framebuffer was
    // complete.
    EXPECT_EQ(capturedStdout([&] { EXPECT_TRUE(stack.push(GetParam().depth, GetParam().stencil)); }), "");
    EXPECT_EQ(stack.layerCount(), 2u);
    EXPECT_EQ(attachedType(GetParam().attachment), gl::GL_RENDERBUFFER);
    LiveGLObjects twoMore = oneLayer;
    // Two more renderbuffers are expected: the pushed layer's colour and its one extra buffer.
    twoMore.renderbuffers += 2;
    EXPECT_EQ(LiveGLObjects::now(), twoMore);

    gl::GLuint texture = stack.pop();
    gl::glDeleteTextures(1, &texture);
    // Pop deletes the extra buffer along with the layer.
    EXPECT_EQ(LiveGLObjects::now(), oneLayer);
}

INSTANTIATE_TEST_SUITE_P(Buffers, PushExtraBufferTest,
                         testing::Values(ExtraBuffer{"Depth", true, false, gl::GL_DEPTH_ATTACHMENT},
                                         ExtraBuffer{"Stencil", false, true, gl::GL_STENCIL_ATTACHMENT}),
                         [](const testing::TestParamInfo<ExtraBuffer>& info) { return std::string(info.param.name); });

// Separate depth and stencil renderbuffers make a framebuffer llvmpipe does not support (incomplete): the
// push fails, printing so, leaves none of its three renderbuffers behind, and drawing goes on below.
TEST_F(RenderTargetStackTest, PushWhoseFramebufferIsIncompleteFailsAndKeepsTheLayerBelow) {
    ASSERT_TRUE(stack.resize(4, 4, true));
    ASSERT_TRUE(stack.begin(false, false));
    stack.finish(1.0f);
    ASSERT_TRUE(stack.begin(false, false));
    const gl::GLuint bottom = stack.topLayer();
    const LiveGLObjects oneLayer = LiveGLObjects::now();

    bool pushed = true;
    // Pushing both depth and stencil asks for the combination named in the comment above this
    // test.
    const std::string printed = capturedStdout([&] { pushed = stack.push(true, true); });
    EXPECT_FALSE(pushed);
    EXPECT_EQ(printed, "framebuffer incomplete:" + std::to_string(stack.multisampleFramebuffer()));
    // The failed push must delete its colour, depth and stencil renderbuffers.
    EXPECT_EQ(LiveGLObjects::now(), oneLayer);
    ASSERT_EQ(stack.layerCount(), 1u);
    EXPECT_EQ(stack.topLayer(), bottom);
    EXPECT_EQ(static_cast<gl::GLuint>(integer(gl::GL_DRAW_FRAMEBUFFER_BINDING)), stack.multisampleFramebuffer());
    EXPECT_EQ(colourAttachment(), bottom);
    // The bottom layer must be attached again and complete, so drawing can go on.
    EXPECT_EQ(gl::glCheckFramebufferStatus(gl::GL_FRAMEBUFFER), gl::GL_FRAMEBUFFER_COMPLETE);

    // The stack serves the rest of the render and the next one.
    const gl::GLfloat blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    gl::glClearBufferfv(gl::GL_COLOR, 0, blue);
    stack.finish(1.0f);
    // Opaque blue reads back alpha first as 255, 0, 0, 255, which shows the failed push did not
    // disturb the copy.
    EXPECT_TRUE(allEqual(readFramebuffer(4, 4), Pixel{255, 0, 0, 255}));
    ASSERT_TRUE(stack.begin(false, false));
    // The next render can still push a plain layer.
    EXPECT_TRUE(stack.push(false, false));
}

TEST_F(RenderTargetStackTest, SingleSampleTargetRendersThroughCopyTexImage) {
    FakeHost host;
    SamplingPass pass;
    TestWorld input(5, 3, 24, Pixel{255, 40, 50, 60});
    // A distinct corner pixel shows that the copy keeps its place rather than just filling every
    // pixel with one colour.
    input.at(0, 0) = Pixel{255, 1, 1, 1};
    // The input rows carry 4 bytes of padding (24 = 5 × 4 + 4), while the output rows carry none
    // (20 = 5 × 4).
    TestWorld output(5, 3, 20);

    // With false, no multisample or resolve framebuffer is made; the check below shows that begin
    // draws straight into the output framebuffer.
    ASSERT_TRUE(stack.resize(5, 3, false));
    EXPECT_EQ(stack.multisampleFramebuffer(), 0u);
    EXPECT_EQ(stack.resolveFramebuffer(), 0u);
    ASSERT_TRUE(stack.begin(false, false));
    EXPECT_EQ(static_cast<gl::GLuint>(integer(gl::GL_DRAW_FRAMEBUFFER_BINDING)), stack.outputFramebuffer());
    drawAndReadBack(host, pass, input, output);

    EXPECT_EQ(output.at(0, 0), (Pixel{255, 1, 1, 1}));
    EXPECT_EQ(output.at(4, 2), (Pixel{255, 40, 50, 60}));
}
#endif

}  // namespace
}  // namespace render_test
