// The composite renderer on real GL: frame and content layers drawn into the render target, read back and
// checked pixel by pixel against pictures worked out by hand.
#include "mount_box/composite_renderer.h"

#include "gl_core/render_target_stack.h"
#include "gl_core/world_transfer.h"
#include "mount_box/tests/frame_image.h"
#include "render_test_support.h"

#include <glbinding/gl/gl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Brightloom::MountBox::CompositeRenderer;
using Brightloom::MountBox::ContentOrder;
using Brightloom::MountBox::ContentScaleMode;
using Brightloom::MountBox::FrameScaleMode;
using Brightloom::MountBox::Size;
using render_test::Pixel;
using render_test::TestWorld;
namespace core = render_test::core;

constexpr Pixel kNothing{0, 0, 0, 0};
constexpr Pixel kRed{255, 255, 0, 0};
constexpr Pixel kGreen{255, 0, 255, 0};
constexpr Pixel kBlue{255, 0, 0, 255};

Size sizeOf(const TestWorld* world) {
    return world ? Size{double(world->width()), double(world->height())} : Size{0.0, 0.0};
}

bool opaque(const TestWorld& world) {
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x)
            if (world.at(x, y).alpha != 255)
                return false;
    return true;
}

// One render as the render command makes it, in the context current on the calling thread: target,
// uploads, the renderer's draw, resolve, read-back.
TestWorld composite(CompositeRenderer& renderer, int width, int height, TestWorld* frame, TestWorld* content) {
    core::RenderTargetStack& stack = core::RenderTargetStack::instance();
    render_test::FakeHost host;
    if (!render_test::resizeTarget(stack, width, height))
        throw std::runtime_error("no target");
    if (!render_test::beginTarget(stack))
        throw std::runtime_error("no layer");
    const auto upload = [&](TestWorld* world, float& multiplier) -> gl::GLuint {
        if (!world)
            return 0;
        std::uint64_t bytesPerPixel = 0;
        gl::GLenum pixelType = gl::GL_NONE;
        return core::uploadWorldTexture(core::WorldFormat::argb, world->world(), host.inData(), bytesPerPixel,
                                        pixelType, multiplier);
    };
    float frameMultiplier = 0.0f, contentMultiplier = 1.0f;
    gl::GLuint frameTexture = upload(frame, frameMultiplier);
    gl::GLuint contentTexture = upload(content, contentMultiplier);
    renderer.draw(contentTexture, 1.0f, {double(width), double(height)}, frameTexture, frameMultiplier, sizeOf(frame),
                  sizeOf(content), content && opaque(*content));
    gl::glDeleteTextures(1, &frameTexture);
    gl::glDeleteTextures(1, &contentTexture);
    stack.finish(1.0f);
    TestWorld output(width, height, width * 4, Pixel{1, 2, 3, 4});
    core::readbackWorld(width, height, output.world(), host.inData(), core::WorldFormat::argb, 4, gl::GL_UNSIGNED_BYTE);
    return output;
}

bool near(const Pixel& a, const Pixel& b, int tolerance) {
    return std::abs(a.alpha - b.alpha) <= tolerance && std::abs(a.red - b.red) <= tolerance &&
           std::abs(a.green - b.green) <= tolerance && std::abs(a.blue - b.blue) <= tolerance;
}

// Every pixel against the expected picture; reports the first few that differ.
void expectPicture(const TestWorld& output, const std::function<Pixel(int x, int y)>& expected, int tolerance = 0) {
    int shown = 0;
    for (int y = 0; y < output.height(); ++y) {
        for (int x = 0; x < output.width(); ++x) {
            if (!near(output.at(x, y), expected(x, y), tolerance) && shown++ < 8) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): expected " << expected(x, y) << ", got "
                              << output.at(x, y);
            }
        }
    }
}

TestWorld uniform(int width, int height, Pixel colour) { return TestWorld(width, height, width * 4, colour); }

class CompositeRendererTest : public testing::Test {
protected:
    void SetUp() override { render_test::mainContext(); }
    void TearDown() override {
        render_test::mainContext();
        core::RenderTargetStack::instance().destroy();
    }
    CompositeRenderer renderer;
};

TEST_F(CompositeRendererTest, StretchWithoutMarginsCoversTheCanvasFirstRowAtTheTop) {
    // A content of the canvas's size whose every pixel differs: it comes out pixel for pixel, unflipped.
    TestWorld content(8, 6, 8 * 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            content.at(x, y) = Pixel{255, std::uint8_t(30 * x), std::uint8_t(40 * y), 100};
    renderer.contentScaleMode = ContentScaleMode::Stretch;
    const TestWorld output = composite(renderer, 8, 6, nullptr, &content);
    expectPicture(output, [&](int x, int y) { return content.at(x, y); });
}

TEST_F(CompositeRendererTest, StretchFillsTheCanvasBetweenTheSideMargins) {
    // As a 1000 x 800 canvas with side margins of 50, at a twenty-fifth: the content spans x 2 to 38.
    TestWorld content = uniform(4, 4, kGreen);
    renderer.contentScaleMode = ContentScaleMode::Stretch;
    renderer.marginLeft = renderer.marginRight = 2;
    const TestWorld output = composite(renderer, 40, 32, nullptr, &content);
    expectPicture(output, [](int x, int) { return x >= 2 && x < 38 ? kGreen : kNothing; });
}

TEST_F(CompositeRendererTest, InsetsShrinkTheContentArea) {
    TestWorld content = uniform(3, 3, kGreen);
    renderer.contentScaleMode = ContentScaleMode::Stretch;
    renderer.marginTop = renderer.marginBottom = renderer.marginLeft = renderer.marginRight = 2;
    renderer.insetTop = 1;
    renderer.insetBottom = 3;
    renderer.insetLeft = 4;
    renderer.insetRight = 5;
    // x from 2 + 4 to 30 - 2 - 5, y from 2 + 1 to 20 - 2 - 3.
    const TestWorld output = composite(renderer, 30, 20, nullptr, &content);
    expectPicture(output, [](int x, int y) { return x >= 6 && x < 23 && y >= 3 && y < 15 ? kGreen : kNothing; });
}

TEST_F(CompositeRendererTest, AspectFitCentresTheWholeContentAndShrinksTheFrameAroundIt) {
    // A 20 x 10 content on a 40 x 40 canvas with top and bottom margins of 2: scale 2, the content spans
    // y 10 to 30 across the whole width, and the frame's rectangle is (0, 8, 40, 24), its opening the
    // content. The frame image is blue all over, its margins the renderer's.
    TestWorld content = uniform(20, 10, kGreen);
    TestWorld frame = uniform(8, 8, kBlue);
    renderer.contentScaleMode = ContentScaleMode::AspectFit;
    renderer.marginTop = renderer.marginBottom = 2;
    const TestWorld output = composite(renderer, 40, 40, &frame, &content);
    expectPicture(output, [](int, int y) {
        if (y < 8 || y >= 32)
            return kNothing;
        return y >= 10 && y < 30 ? kGreen : kBlue;
    });
}

TEST_F(CompositeRendererTest, AspectFillShowsTheCentredPartThatFits) {
    // A 16 x 8 content (columns 0-3 red, 4-11 green, 12-15 blue) filling a 16 x 16 canvas: scale 2, u from
    // 0.25 to 0.75, so the texels 4 to 12 span the canvas two pixels each. The outermost pixels sample a
    // quarter of a texel beyond: a quarter of red on the left, of blue on the right.
    TestWorld content(16, 8, 16 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            content.at(x, y) = x < 4 ? kRed : x < 12 ? kGreen : kBlue;
    renderer.contentScaleMode = ContentScaleMode::AspectFill;
    const TestWorld output = composite(renderer, 16, 16, nullptr, &content);
    expectPicture(
        output,
        [](int x, int) {
            if (x == 0)
                return Pixel{255, 64, 191, 0};
            if (x == 15)
                return Pixel{255, 0, 191, 64};
            return kGreen;
        },
        2);
}

// Margins wider than the canvas leave a negative width: nothing clamps it, the content comes out mirrored
// between the two inner edges (left edge at 15 showing u 0, right edge at 5 showing u 1).
TEST_F(CompositeRendererTest, MarginsWiderThanTheCanvasMirrorTheContent) {
    TestWorld content(4, 2, 4 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            content.at(x, y) = x < 2 ? kRed : kBlue;
    renderer.contentScaleMode = ContentScaleMode::Stretch;
    renderer.marginLeft = renderer.marginRight = 15;
    const TestWorld output = composite(renderer, 20, 4, nullptr, &content);
    expectPicture(
        output,
        [](int x, int) {
            if (x < 5 || x >= 15)
                return kNothing;
            if (x < 9)
                return kBlue;  // samples at u 0.95 to 0.65: texel coordinates 3.8 to 2.6, blue
            if (x > 10)
                return kRed;  // u 0.35 to 0.05: 1.4 to 0.2
            // u 0.55 and 0.45, texel coordinates 2.2 and 1.8: seven tenths of one side, three of the other.
            return x == 9 ? Pixel{255, 76, 0, 179} : Pixel{255, 179, 0, 76};
        },
        2);
}

// A content layer without pixels (none chosen, or an empty one): nothing to fit, so the frame covers the
// whole canvas in every content mode and the content pass draws nothing.
TEST_F(CompositeRendererTest, WithoutContentTheFrameCoversTheCanvasInEveryMode) {
    for (ContentScaleMode mode :
         {ContentScaleMode::AspectFill, ContentScaleMode::AspectFit, ContentScaleMode::Stretch}) {
        SCOPED_TRACE(int(mode));
        TestWorld frame = uniform(8, 8, kBlue);
        renderer.contentScaleMode = mode;
        renderer.marginTop = renderer.marginBottom = renderer.marginLeft = renderer.marginRight = 2;
        const TestWorld output = composite(renderer, 20, 16, &frame, nullptr);
        expectPicture(output, [](int, int) { return kBlue; });
    }
}

Pixel frameImagePixel(int x, int y) {
    const PF_Pixel pixel = Brightloom::MountBox::Testing::frameImagePixel(x, y);
    return Pixel{pixel.alpha, pixel.red, pixel.green, pixel.blue};
}

TestWorld frameImage() {
    constexpr int side = Brightloom::MountBox::Testing::kFrameImageSide;
    TestWorld image(side, side, side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.at(x, y) = frameImagePixel(x, y);
    return image;
}

// Repeat XY on an 18 x 18 canvas: 10 pixels between the margins take two whole tiles of 4 and a short one
// of 2, which shows the left (top) half of the middle. Corners and bands keep the image's pixel size, so
// every canvas pixel shows exactly one image pixel.
TEST_F(CompositeRendererTest, RepeatTilesTheMiddleAndKeepsCornersAtTheirPixelSize) {
    TestWorld frame = frameImage();
    renderer.frameScaleMode = FrameScaleMode::RepeatXY;
    renderer.marginTop = renderer.marginBottom = renderer.marginLeft = renderer.marginRight = 4;
    const TestWorld output = composite(renderer, 18, 18, &frame, nullptr);
    const auto imageCoordinate = [](int canvas) {
        if (canvas < 4)
            return canvas;
        if (canvas >= 14)
            return canvas - 6;
        return 4 + (canvas - 4) % 4;
    };
    expectPicture(output, [&](int x, int y) { return frameImagePixel(imageCoordinate(x), imageCoordinate(y)); });
}

// Stretch XY on the same canvas: the corners still keep their pixel size, while the middle's quarters grow
// to 5 x 5 pixels instead of repeating (checked at pixels whose samples fall inside one quarter).
TEST_F(CompositeRendererTest, StretchScalesTheMiddleAndKeepsCornersAtTheirPixelSize) {
    TestWorld frame = frameImage();
    renderer.frameScaleMode = FrameScaleMode::Stretch;
    renderer.marginTop = renderer.marginBottom = renderer.marginLeft = renderer.marginRight = 4;
    const TestWorld output = composite(renderer, 18, 18, &frame, nullptr);
    for (int y : {0, 3, 14, 17}) {
        for (int x : {0, 3, 14, 17}) {
            const int imageX = x < 4 ? x : x - 6, imageY = y < 4 ? y : y - 6;
            EXPECT_EQ(output.at(x, y), frameImagePixel(imageX, imageY)) << "corner pixel " << x << ", " << y;
        }
    }
    // Canvas x 5 samples the middle at texel 4.6, x 12 at 7.4: the left and right quarters.
    EXPECT_EQ(output.at(5, 5), frameImagePixel(4, 4));
    EXPECT_EQ(output.at(12, 5), frameImagePixel(7, 4));
    EXPECT_EQ(output.at(5, 12), frameImagePixel(4, 7));
    EXPECT_EQ(output.at(12, 12), frameImagePixel(7, 7));
    // Repeating would have started a new tile at x 12 with the left quarter.
    EXPECT_NE(output.at(12, 5), frameImagePixel(4, 4));
}

// A half-transparent red frame (border and middle alike) and an opaque green content that fills the
// opening: on top, the content hides the frame's middle; behind, the middle tints the content. The border
// shows the frame alone either way.
TEST_F(CompositeRendererTest, ContentOrderPutsTheContentOnTopOfOrBehindTheFrame) {
    const Pixel halfRed{128, 255, 0, 0};
    TestWorld frame = uniform(12, 12, halfRed);
    TestWorld content = uniform(4, 4, kGreen);
    renderer.contentScaleMode = ContentScaleMode::Stretch;
    renderer.marginTop = renderer.marginBottom = renderer.marginLeft = renderer.marginRight = 4;
    const auto border = [](int x, int y) { return x < 4 || x >= 16 || y < 4 || y >= 16; };

    renderer.contentOrder = ContentOrder::OnTop;
    expectPicture(composite(renderer, 20, 20, &frame, &content),
                  [&](int x, int y) { return border(x, y) ? halfRed : kGreen; });

    // Red at alpha 128/255 over green: red 128, green 255 x (1 - 128/255) = 127.
    renderer.contentOrder = ContentOrder::Behind;
    expectPicture(
        composite(renderer, 20, 20, &frame, &content),
        [&](int x, int y) {
            return border(x, y) ? halfRed : Pixel{255, 128, 127, 0};
        },
        1);
}

// Where the frame is drawn first and covers nothing twice, and where an opaque content hides the frame's
// middle, the renderer spares blending and the hidden middle; these pictures show what must not be spared.

// An opaque content inside insets leaves a ring of the frame's middle (blue) visible around it.
TEST_F(CompositeRendererTest, AnOpaqueContentInsideInsetsLeavesTheFramesMiddleAroundIt) {
    TestWorld frame = uniform(12, 12, kRed);
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            frame.at(x, y) = kBlue;
    TestWorld content = uniform(4, 4, kGreen);
    renderer.contentScaleMode = ContentScaleMode::Stretch;
    renderer.marginTop = renderer.marginBottom = renderer.marginLeft = renderer.marginRight = 4;
    renderer.insetTop = renderer.insetBottom = renderer.insetLeft = renderer.insetRight = 2;
    const TestWorld output = composite(renderer, 20, 20, &frame, &content);
    // The middle's texels 4 to 7 stretch over canvas 4 to 16, three pixels each: canvas 5 and 14 sample the
    // centres of texels 4 and 7.
    for (int y = 6; y < 14; ++y) {
        EXPECT_EQ(output.at(5, y), kBlue) << y;
        EXPECT_EQ(output.at(14, y), kBlue) << y;
        for (int x = 6; x < 14; ++x)
            EXPECT_EQ(output.at(x, y), kGreen) << x << ", " << y;
    }
    EXPECT_EQ(output.at(10, 5), kBlue);
    EXPECT_EQ(output.at(10, 14), kBlue);
}

// A half-transparent content over an opaque frame: the frame's middle shows through.
TEST_F(CompositeRendererTest, AHalfTransparentContentShowsTheFrameBeneath) {
    TestWorld frame = uniform(12, 12, kBlue);
    TestWorld content = uniform(4, 4, Pixel{128, 0, 255, 0});
    renderer.contentScaleMode = ContentScaleMode::Stretch;
    renderer.marginTop = renderer.marginBottom = renderer.marginLeft = renderer.marginRight = 4;
    // Green at 128/255 over blue: green 128, blue 255 x (1 - 128/255) = 127.
    expectPicture(
        composite(renderer, 20, 20, &frame, &content),
        [](int x, int y) {
            return x >= 4 && x < 16 && y >= 4 && y < 16 ? Pixel{255, 0, 128, 127} : kBlue;
        },
        1);
}

// Left and right margins wider than the rectangle: the left band (x 0 to 8), the mirrored middle (8 back to
// 4) and the right band (4 to 12) overlap between 4 and 8, where a half-transparent frame is composited
// over itself three times: alpha 128, then 128 + 128 x 127/255 = 192, then 128 + 192 x 127/255 = 224.
TEST_F(CompositeRendererTest, AFrameThatOverlapsItselfIsCompositedOverItself) {
    TestWorld frame = uniform(12, 12, Pixel{128, 255, 0, 0});
    renderer.contentScaleMode = ContentScaleMode::Stretch;
    renderer.marginLeft = renderer.marginRight = 8;
    const TestWorld output = composite(renderer, 12, 6, &frame, nullptr);
    expectPicture(
        output,
        [](int x, int) {
            return x >= 4 && x < 8 ? Pixel{224, 255, 0, 0} : Pixel{128, 255, 0, 0};
        },
        1);
}

TEST_F(CompositeRendererTest, NoTextureLeavesNoMark) {
    TestWorld content = uniform(4, 4, kGreen);
    renderer.contentScaleMode = ContentScaleMode::Stretch;
    renderer.marginTop = renderer.marginBottom = renderer.marginLeft = renderer.marginRight = 3;
    {
        SCOPED_TRACE("no frame texture: only the content");
        TestWorld output = composite(renderer, 12, 12, nullptr, &content);
        expectPicture(output, [](int x, int y) { return x >= 3 && x < 9 && y >= 3 && y < 9 ? kGreen : kNothing; });
    }
    {
        SCOPED_TRACE("neither layer: transparent black");
        expectPicture(composite(renderer, 12, 12, nullptr, nullptr), [](int, int) { return kNothing; });
    }
}

// Both passes end unbound, so that no later draw reads their vertices by accident.
TEST_F(CompositeRendererTest, LeavesNoVertexArrayOrArrayBufferBound) {
    core::RenderTargetStack& stack = core::RenderTargetStack::instance();
    ASSERT_TRUE(render_test::resizeTarget(stack, 8, 8));
    ASSERT_TRUE(render_test::beginTarget(stack));
    for (const ContentOrder order : {ContentOrder::OnTop, ContentOrder::Behind}) {
        renderer.contentOrder = order;
        // Frame and content have sizes, so both strips are drawn (from texture 0, which leaves no mark).
        renderer.draw(0, 1.0f, {8, 8}, 0, 1.0f, {4, 4}, {2, 2}, false);
        gl::GLint binding = -1;
        gl::glGetIntegerv(gl::GL_VERTEX_ARRAY_BINDING, &binding);
        EXPECT_EQ(binding, 0);
        gl::glGetIntegerv(gl::GL_ARRAY_BUFFER_BINDING, &binding);
        EXPECT_EQ(binding, 0);
    }
    stack.finish(1.0f);
}

// The vertex array is kept per GL context: a renderer that drew in one context draws in another one of the
// share group as well (a render on another host thread).
TEST_F(CompositeRendererTest, DrawsInEveryContextOfTheShareGroup) {
    TestWorld content = uniform(4, 4, kGreen);
    renderer.contentScaleMode = ContentScaleMode::Stretch;
    const TestWorld first = composite(renderer, 6, 6, nullptr, &content);
    expectPicture(first, [](int, int) { return kGreen; });

    std::unique_ptr<TestWorld> second;
    std::thread([&] {
        // Made current on this thread; its vertex arrays and framebuffers go with it at the end.
        core::AEOpenGLContext other(&render_test::rootContext());
        second = std::make_unique<TestWorld>(composite(renderer, 6, 6, nullptr, &content));
    }).join();
    ASSERT_TRUE(second);
    expectPicture(*second, [](int, int) { return kGreen; });
}

TEST_F(CompositeRendererTest, ProjectionMapsTheCanvasOntoClipSpace) {
    const CompositeRenderer::Projection m = CompositeRenderer::projection({200, 100});
    const CompositeRenderer::Projection expected = {0.01, 0, 0,          0, 0, 0.02, 0,           0,
                                                    0,    0, -2.0 / 101, 0, 0, 0,    -99.0 / 101, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(m[i], expected[i]) << i;
}

}  // namespace
