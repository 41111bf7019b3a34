// The driver limits that --help states, held to this machine's graphics driver: each layer limit through
// the question that names a layer in a failed render's sentence, each limit beyond which a render fails
// through an allocation that the driver refuses (which costs nothing), and the sides and sample count the
// figures rest on. A target at the canvas limit (2 GiB, about a minute to make here) is not made: a render
// of 16384 x 8192 with BL Mount Box measured it.
#include "effect_host/driver_limits.h"
#include "effect_host/host_gl_context.h"

#include <win32_gl/windows_gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Brightloom::EffectHost {
namespace {

TEST(DriverLimits, LayersAreHeldUpToTheStatedSizes) {
    HostGlContext context;
    struct Case {
        int width, height;
        bool held;
    };
    const Case cases[] = {
        {kDriverLargestSide, 1, true},
        {kDriverLargestSide + 1, 1, false},
        {1, kDriverLargestSide + 1, false},
        {kDriverLargestSide, kDriverTallestFullWidthLayer, true},
        {kDriverLargestSide, kDriverTallestFullWidthLayer + 1, false},
        {kDriverTallestFullWidthLayer, kDriverLargestSide, true},
        {kDriverLargestSquareLayer, kDriverLargestSquareLayer, true},
        {kDriverLargestSquareLayer + 1, kDriverLargestSquareLayer + 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(driverHoldsLayer(context, c.width, c.height), c.held) << c.width << " x " << c.height;
    EXPECT_EQ(currentGlContext(), CurrentGlContext{}) << "the question left a context current";
}

// GL as the effects use it, through the host's context.
using GLenum = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GetIntegerv = void (*)(GLenum, GLint*);
using GetError = GLenum (*)();
using GenObjects = void (*)(GLint, GLuint*);
using DeleteObjects = void (*)(GLint, const GLuint*);
using BindObject = void (*)(GLenum, GLuint);
using TexImage2d = void (*)(GLenum, GLint, GLint, GLint, GLint, GLint, GLenum, GLenum, const void*);
using GetTexLevelParameteriv = void (*)(GLenum, GLint, GLenum, GLint*);
using RenderbufferStorageMultisample = void (*)(GLenum, GLint, GLenum, GLint, GLint);
using GetRenderbufferParameteriv = void (*)(GLenum, GLenum, GLint*);

template <typename Function>
Function gl(const char* name) {
    const PROC function = wglGetProcAddress(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(function));
}

constexpr GLenum kTexture2d = 0x0DE1;
constexpr GLenum kRenderbuffer = 0x8D41;
constexpr GLenum kRgba8 = 0x8058;
constexpr GLenum kRgba32f = 0x8814;
constexpr GLenum kRgba = 0x1908;
constexpr GLenum kFloat = 0x1406;

class DriverAllocationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(context.makeCurrent()); }
    void TearDown() override { releaseCurrentGlContext(); }

    GLint integer(GLenum name, int index = 0) {
        GLint values[2] = {0, 0};
        gl<GetIntegerv>("glGetIntegerv")(name, values);
        return values[index];
    }
    // Reads every error flag; true when there was none.
    bool noError() {
        bool none = true;
        for (int flag = 0; flag < 16 && gl<GetError>("glGetError")() != 0; ++flag)
            none = false;
        return none;
    }
    // A texture of the effects' layers, made and deleted: whether the driver gave it storage.
    bool makesLayerTexture(int width, int height) {
        noError();
        GLuint texture = 0;
        gl<GenObjects>("glGenTextures")(1, &texture);
        gl<BindObject>("glBindTexture")(kTexture2d, texture);
        gl<TexImage2d>("glTexImage2D")(kTexture2d, 0, static_cast<GLint>(kRgba32f), width, height, 0, kRgba, kFloat,
                                       nullptr);
        GLint made = 0;
        gl<GetTexLevelParameteriv>("glGetTexLevelParameteriv")(kTexture2d, 0, 0x1000 /* width */, &made);
        const bool clean = noError();
        gl<BindObject>("glBindTexture")(kTexture2d, 0);
        gl<DeleteObjects>("glDeleteTextures")(1, &texture);
        return clean && made == width;
    }
    // The canvas's multisampled colour target, made and deleted.
    bool makesCanvasTarget(int width, int height) {
        noError();
        GLuint target = 0;
        gl<GenObjects>("glGenRenderbuffers")(1, &target);
        gl<BindObject>("glBindRenderbuffer")(kRenderbuffer, target);
        gl<RenderbufferStorageMultisample>("glRenderbufferStorageMultisample")(kRenderbuffer, kDriverCanvasSamples,
                                                                               kRgba8, width, height);
        GLint made = 0;
        gl<GetRenderbufferParameteriv>("glGetRenderbufferParameteriv")(kRenderbuffer, 0x8D42 /* width */, &made);
        const bool clean = noError();
        gl<BindObject>("glBindRenderbuffer")(kRenderbuffer, 0);
        gl<DeleteObjects>("glDeleteRenderbuffers")(1, &target);
        return clean && made == width;
    }

    HostGlContext context;
};

TEST_F(DriverAllocationTest, SidesAndSamplesAreTheStatedOnes) {
    EXPECT_EQ(integer(0x0D33 /* GL_MAX_TEXTURE_SIZE */), kDriverLargestSide);
    EXPECT_EQ(integer(0x84E8 /* GL_MAX_RENDERBUFFER_SIZE */), kDriverLargestSide);
    EXPECT_EQ(integer(0x0D3A /* GL_MAX_VIEWPORT_DIMS */, 0), kDriverLargestSide);
    EXPECT_EQ(integer(0x0D3A, 1), kDriverLargestSide);
    // The effects ask for 8 samples and take the most the driver offers.
    EXPECT_EQ(std::min(8, integer(0x8D57 /* GL_MAX_SAMPLES */)), kDriverCanvasSamples);
}

TEST_F(DriverAllocationTest, WhatLiesBeyondTheStatedSizesIsRefused) {
    EXPECT_TRUE(makesLayerTexture(kDriverLargestSide, 1));
    EXPECT_FALSE(makesLayerTexture(kDriverLargestSide + 1, 1));
    EXPECT_FALSE(makesLayerTexture(kDriverLargestSide, kDriverTallestFullWidthLayer + 1));
    EXPECT_FALSE(makesLayerTexture(kDriverLargestSquareLayer + 1, kDriverLargestSquareLayer + 1));
    EXPECT_TRUE(makesCanvasTarget(kDriverLargestSide, 1));
    EXPECT_FALSE(makesCanvasTarget(kDriverLargestSide, kDriverTallestFullWidthCanvas + 1));
}

}  // namespace
}  // namespace Brightloom::EffectHost
