// The copy pass on real pixels: un-premultiplied colour with alpha first, divided by the multiplier;
// its GL objects are made once (the vertex array once per context) and it draws nothing without a program.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glbinding/gl/gl.h>

#include "gl_core/copy_renderer.h"
#include "gl_core/copy_shaders.h"
#include "gl_test_support.h"
#include "render_test_fixture.h"

namespace render_test {
namespace {

// Tests core::CopyRenderer with real pixels. CopyTarget builds a side x side RGBA8 renderbuffer
// target and a source texture filled with one texel; the renderer draws that texture into the
// target; uniformPixel reads back the one colour every pixel must share. Parameterised cases check
// the arithmetic that un-premultiplies, divides by the multiplier and moves alpha first. The other
// tests count calls with GLCallRecorder and objects with LiveGLObjects: objects are made at the
// first draw only, nothing stays bound or alive, a failed program build draws nothing, and a
// second context gets its own vertex array but reuses the buffer.
constexpr std::int32_t side = 4;
using Bytes = std::array<std::uint8_t, 4>;

// An RGBA8 target of side x side pixels bound for drawing and reading, and a texture to copy from.
class CopyTarget {
public:
    // Leaves the framebuffer bound and the viewport over its whole side x side area, so a draw
    // reaches every pixel; blending is off so the draw replaces the cleared colour. The texture
    // name is reserved here and given storage by fillTexture.
    CopyTarget() {
        gl::glGenFramebuffers(1, &framebuffer);
        gl::glGenRenderbuffers(1, &renderbuffer);
        gl::glBindRenderbuffer(gl::GL_RENDERBUFFER, renderbuffer);
        gl::glRenderbufferStorage(gl::GL_RENDERBUFFER, gl::GL_RGBA8, side, side);
        gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, framebuffer);
        gl::glFramebufferRenderbuffer(gl::GL_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0, gl::GL_RENDERBUFFER, renderbuffer);
        gl::glViewport(0, 0, side, side);
        gl::glDisable(gl::GL_BLEND);
        gl::glGenTextures(1, &texture);
    }
    // Unbinds before deleting, so no deleted framebuffer stays bound in the context.
    ~CopyTarget() {
        gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, 0);
        gl::glDeleteFramebuffers(1, &framebuffer);
        gl::glDeleteRenderbuffers(1, &renderbuffer);
        gl::glDeleteTextures(1, &texture);
    }

    // Every texel of the source holds the same RGBA bytes.
    void fillTexture(const Bytes& texel) {
        std::vector<Bytes> texels(side * side, texel);
        gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
        gl::glTexImage2D(gl::GL_TEXTURE_2D, 0, static_cast<gl::GLint>(gl::GL_RGBA8), side, side, 0, gl::GL_RGBA,
                         gl::GL_UNSIGNED_BYTE, texels.data());
        // LINEAR replaces the default mipmap minification filter, which would leave this
        // single-level texture incomplete.
        gl::glTexParameteri(gl::GL_TEXTURE_2D, gl::GL_TEXTURE_MIN_FILTER, static_cast<gl::GLint>(gl::GL_LINEAR));
        // Left unbound, so the renderer must bind the texture it is given.
        gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
    }

    void clear(float r, float g, float b, float a) {
        const gl::GLfloat colour[4] = {r, g, b, a};
        // Clears draw buffer 0 of the bound framebuffer; any pixel the copy fails to cover keeps
        // this colour and breaks uniformPixel.
        gl::glClearBufferfv(gl::GL_COLOR, 0, colour);
    }

    // Every pixel's bytes, when they are all the same; fails the test otherwise.
    Bytes uniformPixel() const {
        std::vector<Bytes> pixels(side * side);
        // Binds the target again before reading, whatever drawing left bound.
        gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, framebuffer);
        gl::glReadPixels(0, 0, side, side, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, pixels.data());
        for (const Bytes& pixel : pixels) {
            // Each pixel is checked against the first, so one stray pixel fails the test even
            // though only the first is returned.
            EXPECT_EQ(pixel, pixels.front());
        }
        return pixels.front();
    }

    gl::GLuint texture = 0;

private:
    gl::GLuint framebuffer = 0;
    gl::GLuint renderbuffer = 0;
};

struct CopyCase {
    const char* name;
    Bytes texel;
    // Divides the un-premultiplied result, alpha included.
    float multiplier;
    Bytes written;
};

void PrintTo(const CopyCase& value, std::ostream* out) { *out << value.name; }

class CopyRendererPixelTest : public testing::TestWithParam<CopyCase> {
protected:
    void SetUp() override { mainContext(); }
};

TEST_P(CopyRendererPixelTest, WritesStraightColourWithAlphaFirst) {
    const CopyCase& copy = GetParam();
    CopyTarget target;
    target.fillTexture(copy.texel);
    // The clear colour must be fully replaced, even where the copy writes zero alpha.
    target.clear(0.2f, 0.4f, 0.6f, 0.8f);
    core::CopyRenderer renderer;
    renderer.draw(target.texture, copy.multiplier);
    // Example: {90, 30, 0, 120} gives 90/120*255 = 191.25 and 30/120*255 = 63.75, written 191 and
    // 64 after alpha 120; with multiplier 2, {68, 136, 0, 170} un-premultiplies to 102, 204, 0
    // with alpha 170, all halved to 51, 102, 0 and 85.
    EXPECT_EQ(target.uniformPixel(), copy.written);
}

// Texels are RGBA bytes as the effects' passes leave them (premultiplied); written bytes are A, R, G, B.
INSTANTIATE_TEST_SUITE_P(
    Texels, CopyRendererPixelTest,
    testing::Values(CopyCase{"TransparentWhateverItsColour", {77, 12, 200, 0}, 1.0f, {0, 0, 0, 0}},
                    CopyCase{"OpaqueMovesAlphaFirst", {10, 128, 250, 255}, 1.0f, {255, 10, 128, 250}},
                    CopyCase{"PartlyCoveredIsDividedByAlpha", {90, 30, 0, 120}, 1.0f, {120, 191, 64, 0}},
                    CopyCase{"ColourAboveAlphaClampsTo255", {200, 40, 20, 100}, 1.0f, {100, 255, 102, 51}},
                    CopyCase{"MultiplierOneChangesNothing", {68, 136, 0, 170}, 1.0f, {170, 102, 204, 0}},
                    CopyCase{"MultiplierTwoHalvesEveryChannel", {68, 136, 0, 170}, 2.0f, {85, 51, 102, 0}}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

class CopyRendererTest : public testing::Test {
protected:
    void SetUp() override { mainContext(); }
};

TEST_F(CopyRendererTest, MakesItsObjectsAtTheFirstDrawOnly) {
    CopyTarget target;
    target.fillTexture({0, 0, 0, 255});
    GLCallRecorder recorder;
    core::CopyRenderer renderer;
    // Constructing the renderer makes no GL call; its objects wait for the first draw.
    EXPECT_TRUE(recorder.calls().empty()) << recorder.summary();

    renderer.draw(target.texture, 1.0f);
    EXPECT_EQ(recorder.count("glGenVertexArrays"), 1);
    EXPECT_EQ(recorder.count("glGenBuffers"), 1);
    EXPECT_EQ(recorder.count("glBufferData"), 1);
    EXPECT_EQ(recorder.count("glDrawArrays"), 1);

    // The second draw reuses vertex array, buffer and program, so only glDrawArrays is counted
    // again.
    renderer.draw(target.texture, 1.0f);
    EXPECT_EQ(recorder.count("glGenVertexArrays"), 1);
    EXPECT_EQ(recorder.count("glGenBuffers"), 1);
    EXPECT_EQ(recorder.count("glBufferData"), 1);
    EXPECT_EQ(recorder.count("glCreateProgram"), 1);
    EXPECT_EQ(recorder.count("glDrawArrays"), 2);
}

TEST_F(CopyRendererTest, LeavesNoVertexArrayOrBufferBoundAndNoObjectBehind) {
    CopyTarget target;
    target.fillTexture({0, 0, 0, 255});
    // The target and texture exist before the baseline, so the comparison covers only the
    // renderer's own objects, which its destructor must delete.
    const LiveGLObjects before = LiveGLObjects::now();
    {
        core::CopyRenderer renderer;
        renderer.draw(target.texture, 1.0f);
        gl::GLint binding = -1;
        gl::glGetIntegerv(gl::GL_VERTEX_ARRAY_BINDING, &binding);
        EXPECT_EQ(binding, 0);
        gl::glGetIntegerv(gl::GL_ARRAY_BUFFER_BINDING, &binding);
        EXPECT_EQ(binding, 0);
    }
    EXPECT_EQ(LiveGLObjects::now(), before);
}

// With nothing ever made, destruction has nothing to delete and issues no GL call.
TEST_F(CopyRendererTest, DestroyedWithoutDrawingMakesNoGLCall) {
    GLCallRecorder recorder;
    { core::CopyRenderer renderer; }
    EXPECT_TRUE(recorder.calls().empty()) << recorder.summary();
}

TEST_F(CopyRendererTest, DrawsNothingWhenItsProgramDoesNotBuild) {
    CopyTarget target;
    target.fillTexture({255, 0, 0, 255});
    target.clear(0.0f, 0.0f, 0.0f, 0.0f);
    // The fragment source is not valid GLSL, so the program cannot build.
    core::CopyRenderer renderer(core::copyVertexShaderSource, "#version 330\nnot a shader\n");

    GLCallRecorder recorder;
    const std::string printed = capturedStdout([&] { renderer.draw(target.texture, 1.0f); });

    // rfind from position 0 can match only at the start, so the output must begin with the
    // fragment error heading.
    EXPECT_EQ(printed.rfind("Shader frag error:\n", 0), 0u) << printed;
    EXPECT_EQ(recorder.count("glDrawArrays"), 0);
    EXPECT_EQ(target.uniformPixel(), (Bytes{0, 0, 0, 0}));
}

TEST_F(CopyRendererTest, DrawsInEveryContextWithAVertexArrayOfItsOwn) {
    CopyTarget mainTarget;
    mainTarget.fillTexture({10, 128, 250, 255});
    core::CopyRenderer renderer;
    renderer.draw(mainTarget.texture, 1.0f);
    ASSERT_EQ(mainTarget.uniformPixel(), (Bytes{255, 10, 128, 250}));

    gl_core_test::Worker worker;
    std::unique_ptr<core::AEOpenGLContext> workerContext;
    worker.run([&] {
        // A context sharing with the root, created on the worker's thread and left current there
        // by its creation.
        workerContext = std::make_unique<core::AEOpenGLContext>(&rootContext());
        CopyTarget target;
        target.fillTexture({90, 30, 0, 120});
        GLCallRecorder recorder;
        renderer.draw(target.texture, 1.0f);
        // Vertex arrays belong to each context, so this context needs one of its own.
        EXPECT_EQ(recorder.count("glGenVertexArrays"), 1);
        EXPECT_EQ(recorder.count("glGenBuffers"), 0) << "buffers are shared between contexts";
        EXPECT_EQ(target.uniformPixel(), (Bytes{120, 191, 64, 0}));
    });

    mainContext();
    mainTarget.fillTexture({68, 136, 0, 170});
    GLCallRecorder recorder;
    renderer.draw(mainTarget.texture, 1.0f);
    // The vertex array made for the main context at the first draw is reused.
    EXPECT_EQ(recorder.count("glGenVertexArrays"), 0);
    EXPECT_EQ(mainTarget.uniformPixel(), (Bytes{170, 102, 204, 0}));

    worker.run([&] {
        // The worker context is made current on its own thread and destroyed there.
        EXPECT_TRUE(workerContext->makeCurrent());
        workerContext.reset();
    });
}

}  // namespace
}  // namespace render_test
