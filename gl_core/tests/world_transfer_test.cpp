// Pixels between host worlds and GL: the whole road on a fixture image with padded rows, the texels an
// upload makes, the overlap a read-back writes, and the failures that leave the output world unwritten.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glbinding/gl/gl.h>

#include "gl_core/gl_out_of_memory.h"
#include "gl_core/world_transfer.h"
#include "render_test_fixture.h"

namespace render_test {
namespace {

// Host pixels are (alpha, red, green, blue).
constexpr Pixel topLeftColour{255, 200, 30, 40};
constexpr Pixel topRightColour{255, 20, 180, 60};
constexpr Pixel bottomLeftColour{255, 15, 25, 210};
constexpr Pixel bottomRightColour{255, 240, 240, 100};
constexpr Pixel topRowColour{255, 1, 2, 3};
constexpr Pixel leftColumnColour{255, 250, 251, 252};
constexpr Pixel hiddenColour{0, 90, 91, 92};  // fully transparent: must come out as zeros
// Every byte is 0xCD, so any output pixel the read-back should not write still shows this value
// afterwards.
constexpr Pixel outputMarker{0xCD, 0xCD, 0xCD, 0xCD};

// Both sides are odd, and the quadrant split at column 19 and row 12 is off centre, so a mirrored
// or flipped image cannot match by symmetry.
constexpr std::int32_t fixtureWidth = 37;
constexpr std::int32_t fixtureHeight = 23;

// Four quadrants of distinct colours, a distinct top row and left column (a flip or a shift by one moves
// them), and a transparent patch inside the bottom-right quadrant.
TestWorld fixtureImage(std::int32_t rowbytes) {
    TestWorld world(fixtureWidth, fixtureHeight, rowbytes);
    for (std::int32_t y = 0; y < fixtureHeight; ++y) {
        for (std::int32_t x = 0; x < fixtureWidth; ++x) {
            // Rows 0 to 11 form the top half, so row 11 and row 12 straddle the horizontal split.
            const bool top = y < 12;
            const bool left = x < 19;
            Pixel colour =
                top ? (left ? topLeftColour : topRightColour) : (left ? bottomLeftColour : bottomRightColour);
            // The top row is painted first and the left column after it, so (0, 0) ends up with
            // the left-column colour.
            if (y == 0)
                colour = topRowColour;
            if (x == 0)
                colour = leftColumnColour;
            // The patch covers columns 30 to 33 and rows 16 to 19, which is 16 pixels, all inside
            // the bottom-right quadrant.
            if (x >= 30 && x < 34 && y >= 16 && y < 20)
                colour = hiddenColour;
            world.at(x, y) = colour;
        }
    }
    return world;
}

class WorldTransferTest : public FreshStackTest {
protected:
    FakeHost host;
};

TEST_F(WorldTransferTest, RoundTripKeepsEveryOpaquePixelWithoutFlippingRows) {
    // Input rows are 160 bytes (3 padding pixels) and output rows are 168 bytes (5 padding
    // pixels). Using different strides means confusing one world's stride with the other's shifts
    // the rows.
    TestWorld input = fixtureImage(fixtureWidth * 4 + 12);
    TestWorld output(fixtureWidth, fixtureHeight, fixtureWidth * 4 + 20, outputMarker);
    SamplingPass pass;

    renderRoundTrip(host, pass, input, output);

    struct NamedPoint {
        const char* name;
        std::int32_t x, y;
        Pixel expected;
    };
    // (25, 11) and (25, 12) sit on either side of the split, so a one-row shift or a vertical flip
    // fails here. (36, 0) takes the top-row colour because the row overrides the quadrant.
    const NamedPoint points[] = {
        {"top-left corner", 0, 0, leftColumnColour},
        {"top row", 18, 0, topRowColour},
        {"top-right corner", 36, 0, topRowColour},
        {"left column", 0, 11, leftColumnColour},
        {"bottom-left corner", 0, 22, leftColumnColour},
        {"top-left quadrant", 5, 5, topLeftColour},
        {"top-right quadrant", 30, 5, topRightColour},
        {"last row of the top half", 25, 11, topRightColour},
        {"first row of the bottom half", 25, 12, bottomRightColour},
        {"bottom-left quadrant", 5, 20, bottomLeftColour},
        {"bottom-right corner", 36, 22, bottomRightColour},
        {"transparent patch", 31, 17, Pixel{0, 0, 0, 0}},
    };
    for (const NamedPoint& point : points) {
        EXPECT_EQ(output.at(point.x, point.y), point.expected) << point.name;
    }
    // Only opaque pixels are compared exactly. The transparent patch is checked as zeros above.
    int opaqueChecked = 0;
    for (std::int32_t y = 0; y < fixtureHeight; ++y) {
        for (std::int32_t x = 0; x < fixtureWidth; ++x) {
            if (input.at(x, y).alpha == 255) {
                ASSERT_EQ(output.at(x, y), input.at(x, y)) << "at " << x << ", " << y;
                ++opaqueChecked;
            }
        }
    }
    // 37 × 23 = 851 pixels, minus the 16 in the patch, gives 835 opaque pixels compared.
    EXPECT_EQ(opaqueChecked, fixtureWidth * fixtureHeight - 16);
    EXPECT_TRUE(output.paddingUntouched());
    EXPECT_TRUE(input.paddingUntouched());

    // One suite acquired and one handle made show that the round trip read back through a single
    // host handle.
    EXPECT_EQ(host.suitesAcquired, 1);
    EXPECT_EQ(host.suitesReleased, 1);
    EXPECT_EQ(host.handlesMade, 1);
    EXPECT_EQ(host.handlesDisposed, 1);
    EXPECT_EQ(host.unlocks, host.locks);
    // The handle holds packed rows without the world's padding: 37 × 23 × 4 = 3404 bytes.
    EXPECT_EQ(host.lastHandleSize, A_HandleSize{fixtureWidth * fixtureHeight * 4});
}

struct UploadCase {
    const char* name;
    std::int32_t width, height, rowbytes;
};

void PrintTo(const UploadCase& value, std::ostream* out) { *out << value.name; }

class UploadTest : public WorldTransferTest, public testing::WithParamInterface<UploadCase> {};

TEST_P(UploadTest, MakesAFloatTexelOfEveryPixelInMemoryOrder) {
    const UploadCase& shape = GetParam();
    TestWorld world(shape.width, shape.height, shape.rowbytes);
    for (std::int32_t y = 0; y < shape.height; ++y) {
        for (std::int32_t x = 0; x < shape.width; ++x) {
            // Each channel is a different function of x and y, so a swapped channel or a misplaced
            // pixel gives a different value. For example, (2, 1) becomes (253, 13, 15, 3).
            world.at(x, y) = Pixel{static_cast<std::uint8_t>(255 - x), static_cast<std::uint8_t>(10 * y + 3),
                                   static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(x ^ y)};
        }
    }
    // The row length is set to 0 before the upload, so reading it back afterwards shows whether
    // the upload restored it.
    gl::glPixelStorei(gl::GL_UNPACK_ROW_LENGTH, 0);

    // The out parameters start with values the upload must overwrite, so each check below proves
    // the upload wrote it.
    std::uint64_t bytesPerPixel = 99;
    gl::GLenum pixelType = gl::GL_FLOAT;
    float multiplier = -1.0f;
    const gl::GLuint texture = core::uploadWorldTexture(core::WorldFormat::argb, world.world(), host.inData(),
                                                        bytesPerPixel, pixelType, multiplier);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(bytesPerPixel, 4u);
    EXPECT_EQ(pixelType, gl::GL_UNSIGNED_BYTE);
    EXPECT_EQ(multiplier, 1.0f);

    gl::GLint value = -1;
    gl::glGetIntegerv(gl::GL_TEXTURE_BINDING_2D, &value);
    // The upload must leave no texture bound.
    EXPECT_EQ(value, 0);
    gl::glGetIntegerv(gl::GL_UNPACK_ROW_LENGTH, &value);
    EXPECT_EQ(value, 0);

    gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
    const auto level = [](gl::GLenum what) {
        gl::GLint result = 0;
        gl::glGetTexLevelParameteriv(gl::GL_TEXTURE_2D, 0, what, &result);
        return result;
    };
    EXPECT_EQ(level(gl::GL_TEXTURE_WIDTH), shape.width);
    EXPECT_EQ(level(gl::GL_TEXTURE_HEIGHT), shape.height);
    // The texture stores 32-bit floats even though bytes are sent; GL normalizes each unsigned
    // byte to the range 0 to 1.
    EXPECT_EQ(level(gl::GL_TEXTURE_INTERNAL_FORMAT), static_cast<gl::GLint>(gl::GL_RGBA32F));
    const auto parameter = [](gl::GLenum what) {
        gl::GLint result = 0;
        gl::glGetTexParameteriv(gl::GL_TEXTURE_2D, what, &result);
        return static_cast<gl::GLenum>(result);
    };
    EXPECT_EQ(parameter(gl::GL_TEXTURE_MAG_FILTER), gl::GL_LINEAR);
    EXPECT_EQ(parameter(gl::GL_TEXTURE_MIN_FILTER), gl::GL_LINEAR);
    EXPECT_EQ(parameter(gl::GL_TEXTURE_WRAP_S), gl::GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(gl::GL_TEXTURE_WRAP_T), gl::GL_CLAMP_TO_EDGE);

    // Filled with -1 so that any texel the read leaves unwritten fails the comparison.
    std::vector<float> texels(static_cast<std::size_t>(shape.width) * shape.height * 4, -1.0f);
    gl::glGetTexImage(gl::GL_TEXTURE_2D, 0, gl::GL_RGBA, gl::GL_FLOAT, texels.data());
    gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
    gl::GLuint name = texture;
    gl::glDeleteTextures(1, &name);

    for (std::int32_t y = 0; y < shape.height; ++y) {
        for (std::int32_t x = 0; x < shape.width; ++x) {
            const Pixel& pixel = world.at(x, y);
            // Float RGBA rows are read back tightly packed, so texel (x, y) starts at (y × width +
            // x) × 4.
            const float* texel = &texels[(static_cast<std::size_t>(y) * shape.width + x) * 4];
            // The host's ARGB bytes are sent as RGBA. GL's red therefore holds host alpha, and so
            // on in memory order: (255, 10, 20, 30) becomes (1, 10/255, 20/255, 30/255).
            const float expected[4] = {pixel.alpha / 255.0f, pixel.red / 255.0f, pixel.green / 255.0f,
                                       pixel.blue / 255.0f};
            for (int channel = 0; channel < 4; ++channel) {
                ASSERT_NEAR(texel[channel], expected[channel], 1e-6) << "texel " << x << ", " << y;
            }
        }
    }
}

// The row lengths, in pixels, are 1, 6, 7 for a width of 5, 75 for a width of 64, and 4 for a
// single column. This covers packed rows, padded rows and a stride far wider than the image.
INSTANTIATE_TEST_SUITE_P(Worlds, UploadTest,
                         testing::Values(UploadCase{"OnePixel", 1, 1, 4}, UploadCase{"PackedRows", 6, 5, 24},
                                         UploadCase{"PaddedRows", 5, 3, 5 * 4 + 8},
                                         UploadCase{"WidePaddedRows", 64, 2, 300}, UploadCase{"OneColumn", 1, 7, 16}),
                         [](const testing::TestParamInfo<UploadCase>& info) { return std::string(info.param.name); });

TEST_F(WorldTransferTest, UploadsTheExampleTexel) {
    TestWorld world(1, 1, 4, Pixel{255, 10, 20, 30});
    std::uint64_t bytesPerPixel = 0;
    gl::GLenum pixelType = gl::GL_NONE;
    float multiplier = 0.0f;
    gl::GLuint texture = core::uploadWorldTexture(core::WorldFormat::argb, world.world(), host.inData(), bytesPerPixel,
                                                  pixelType, multiplier);
    float texel[4] = {};
    gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
    gl::glGetTexImage(gl::GL_TEXTURE_2D, 0, gl::GL_RGBA, gl::GL_FLOAT, texel);
    gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
    gl::glDeleteTextures(1, &texture);
    EXPECT_FLOAT_EQ(texel[0], 1.0f);
    EXPECT_FLOAT_EQ(texel[1], 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(texel[2], 20.0f / 255.0f);
    EXPECT_FLOAT_EQ(texel[3], 30.0f / 255.0f);
}

// What a refused upload throws: an integer for the host, or GLOutOfMemory (kDriverOutOfMemory) when the
// driver cannot hold the layer, which the entry point answers with PF_Err_OUT_OF_MEMORY.
constexpr int kDriverOutOfMemory = -1;
// Sides that stand for "one more than the driver's textures hold" and "as many as they hold".
constexpr std::int32_t kBeyondTextures = -2;
constexpr std::int32_t kLargestTexture = -3;

struct RefusedUpload {
    const char* name;
    // Kept as a raw integer and cast to WorldFormat, so tags outside the enumerators can be passed
    // in.
    std::uint32_t format;
    std::int32_t width, height, rowbytes;
    // When true, the fake host returns null pixel data for the world.
    bool nullPixels;
    // The integer code expected to be thrown, or kDriverOutOfMemory when GLOutOfMemory is expected
    // instead.
    int thrown;
};

void PrintTo(const RefusedUpload& value, std::ostream* out) { *out << value.name; }

class RefusedUploadTest : public WorldTransferTest, public testing::WithParamInterface<RefusedUpload> {};

TEST_P(RefusedUploadTest, ThrowsAndLeavesNoTextureBehind) {
    const RefusedUpload& refused = GetParam();
    gl::GLint maxTextureSize = 0;
    gl::glGetIntegerv(gl::GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    const auto side = [&](std::int32_t given) {
        return given == kBeyondTextures ? maxTextureSize + 1 : given == kLargestTexture ? maxTextureSize : given;
    };
    const std::int32_t width = side(refused.width);
    const std::int32_t height = side(refused.height);
    // For large sides, the rows are made exactly width × 4 bytes, so the row-layout check passes
    // and only the driver's limits can refuse the world.
    const bool large = width != refused.width || height != refused.height;
    const std::int32_t rowbytes = large ? width * 4 : refused.rowbytes;
    // Memory for a small well-formed world; then the record is given the refused layout. A large one is
    // refused before any pixel is read.
    TestWorld world(std::clamp(width, 1, 8), std::clamp(height, 1, 8), 8 * 4 + 8, Pixel{255, 1, 2, 3});
    world.world()->width = width;
    world.world()->height = height;
    world.world()->rowbytes = rowbytes;
    host.nullPixelData = refused.nullPixels;
    // A snapshot of live GL objects, so a texture left behind on a refused path shows up as a
    // difference.
    const LiveGLObjects before = LiveGLObjects::now();

    std::uint64_t bytesPerPixel = 0;
    gl::GLenum pixelType = gl::GL_NONE;
    float multiplier = 0.0f;
    try {
        core::uploadWorldTexture(static_cast<core::WorldFormat>(refused.format), world.world(), host.inData(),
                                 bytesPerPixel, pixelType, multiplier);
        // Reached only if the upload returned a texture. Any exception other than the two caught
        // ones fails the test on its own.
        ADD_FAILURE() << "nothing thrown";
    } catch (int code) {
        EXPECT_EQ(code, refused.thrown);
    } catch (const core::GLOutOfMemory&) {
        EXPECT_EQ(kDriverOutOfMemory, refused.thrown);
    }
    EXPECT_EQ(LiveGLObjects::now(), before);
    gl::GLint value = -1;
    // Both the unpack row length and the texture binding must be back at 0 on every refused path.
    gl::glGetIntegerv(gl::GL_UNPACK_ROW_LENGTH, &value);
    EXPECT_EQ(value, 0);
    gl::glGetIntegerv(gl::GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, 0);
}

constexpr std::uint32_t argbTag = 0x62677261;
INSTANTIATE_TEST_SUITE_P(
    Worlds, RefusedUploadTest,
    testing::Values(RefusedUpload{"SixteenBitWorld", 0x36316561, 4, 4, 16, false, PF_Err_BAD_CALLBACK_PARAM},
                    RefusedUpload{"FloatWorld", 0x32336561, 4, 4, 16, false, PF_Err_BAD_CALLBACK_PARAM},
                    RefusedUpload{"UnknownTag", 0x12345678, 4, 4, 16, false, PF_Err_BAD_CALLBACK_PARAM},
                    RefusedUpload{"EmptyWorld", argbTag, 0, 4, 16, false, PF_Err_BAD_CALLBACK_PARAM},
                    RefusedUpload{"RowsShorterThanTheWidth", argbTag, 4, 4, 12, false, PF_Err_BAD_CALLBACK_PARAM},
                    RefusedUpload{"RowsOfBrokenPixels", argbTag, 4, 4, 18, false, PF_Err_BAD_CALLBACK_PARAM},
                    RefusedUpload{"NoPixels", argbTag, 4, 4, 16, true, PF_Err_BAD_CALLBACK_PARAM},
                    RefusedUpload{"WiderThanTextures", argbTag, kBeyondTextures, 1, 0, false, kDriverOutOfMemory},
                    RefusedUpload{"TallerThanTextures", argbTag, 1, kBeyondTextures, 0, false, kDriverOutOfMemory},
                    // As large as textures go each way: more than llvmpipe holds as floats. Its pixels are
                    // never handed over, so that a driver which took it would fail the test, not read them.
                    RefusedUpload{"MoreThanTheDriverHolds", argbTag, kLargestTexture, kLargestTexture, 0, true,
                                  kDriverOutOfMemory}),
    [](const testing::TestParamInfo<RefusedUpload>& info) { return std::string(info.param.name); });

// A framebuffer holding a known image: GL row y holds pattern row y.
class SourceImage {
public:
    // The pattern is built row-major from expectedAt, uploaded as an RGBA8 texture and attached to
    // a framebuffer. That framebuffer stays bound, so readbackWorld reads from it.
    SourceImage(std::int32_t width, std::int32_t height) : width(width), height(height) {
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                pixels.push_back(expectedAt(x, y));
            }
        }
        gl::glGenTextures(1, &texture);
        gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
        // Data row 0 becomes GL row 0, so pattern row y lands at GL row y.
        gl::glTexImage2D(gl::GL_TEXTURE_2D, 0, static_cast<gl::GLint>(gl::GL_RGBA8), width, height, 0, gl::GL_RGBA,
                         gl::GL_UNSIGNED_BYTE, pixels.data());
        gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
        gl::glGenFramebuffers(1, &framebuffer);
        gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, framebuffer);
        gl::glFramebufferTexture2D(gl::GL_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0, gl::GL_TEXTURE_2D, texture, 0);
    }
    // The default framebuffer is bound again before deletion, so later GL calls do not target a
    // deleted object.
    ~SourceImage() {
        gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, 0);
        gl::glDeleteFramebuffers(1, &framebuffer);
        gl::glDeleteTextures(1, &texture);
    }
    static Pixel expectedAt(std::int32_t x, std::int32_t y) {
        // Every channel fits in a byte for the sizes used here. The largest image is 9 × 7, which
        // gives at most 9, 106, 48 and 200.
        return Pixel{static_cast<std::uint8_t>(x + 1), static_cast<std::uint8_t>(y + 100),
                     static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(200 - y)};
    }

    // Public so tests can pass the image's size to readbackWorld.
    std::int32_t width, height;

private:
    std::vector<Pixel> pixels;
    gl::GLuint texture = 0;
    gl::GLuint framebuffer = 0;
};

struct OverlapCase {
    const char* name;
    std::int32_t imageWidth, imageHeight, worldWidth, worldHeight;
};

void PrintTo(const OverlapCase& value, std::ostream* out) { *out << value.name; }

class ReadbackOverlapTest : public WorldTransferTest, public testing::WithParamInterface<OverlapCase> {};

TEST_P(ReadbackOverlapTest, WritesTheOverlapRowByRowAndNothingElse) {
    const OverlapCase& shape = GetParam();
    SourceImage image(shape.imageWidth, shape.imageHeight);
    // Each output row has two pixels of padding, and those pixels must keep the marker.
    TestWorld output(shape.worldWidth, shape.worldHeight, shape.worldWidth * 4 + 8, outputMarker);

    // The image's size is passed rather than the world's, so the function itself must find the
    // overlap.
    core::readbackWorld(image.width, image.height, output.world(), host.inData(), core::WorldFormat::argb, 4,
                        gl::GL_UNSIGNED_BYTE);

    for (std::int32_t y = 0; y < shape.worldHeight; ++y) {
        for (std::int32_t x = 0; x < shape.worldWidth; ++x) {
            // The overlap is the smaller size on each side. For LargerWorld (13 × 10), columns 9
            // to 12 and rows 7 to 9 keep the marker.
            const bool inside = x < shape.imageWidth && y < shape.imageHeight;
            ASSERT_EQ(output.at(x, y), inside ? SourceImage::expectedAt(x, y) : outputMarker) << x << ", " << y;
        }
    }
    EXPECT_TRUE(output.paddingUntouched());
    EXPECT_EQ(host.handlesDisposed, host.handlesMade);
    EXPECT_EQ(host.suitesReleased, host.suitesAcquired);
    // The handle is sized from the image, not the world: 9 × 7 × 4 = 252 bytes in every case.
    EXPECT_EQ(host.lastHandleSize, static_cast<A_HandleSize>(shape.imageWidth) * shape.imageHeight * 4);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadbackOverlapTest,
                         testing::Values(OverlapCase{"SameSize", 9, 7, 9, 7}, OverlapCase{"SmallerWorld", 9, 7, 6, 5},
                                         OverlapCase{"LargerWorld", 9, 7, 13, 10},
                                         OverlapCase{"WiderButShorterWorld", 9, 7, 12, 3},
                                         OverlapCase{"NarrowerButTallerWorld", 9, 7, 4, 11}),
                         [](const testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

struct FailedReadback {
    const char* name;
    // These switch the fake host to refuse the handle suite, fail to make a handle, fail to lock
    // it, or return null pixel data for the output.
    bool refuseSuite, failNewHandle, failLock, nullPixels;
    std::uint32_t format;
    std::uint64_t bytesPerPixel;
    gl::GLenum pixelType;
    int thrown;
    // The number of suite acquisitions the host should count. It is 0 when the arguments are
    // refused before any suite is asked for.
    int suitesAcquired;
};

void PrintTo(const FailedReadback& value, std::ostream* out) { *out << value.name; }

class FailedReadbackTest : public WorldTransferTest, public testing::WithParamInterface<FailedReadback> {};

TEST_P(FailedReadbackTest, ThrowsAndLeavesTheOutputWorldUnwritten) {
    const FailedReadback& failure = GetParam();
    SourceImage image(5, 4);
    // The rows are packed (20 bytes for 5 pixels), so the byte snapshot covers the whole world.
    TestWorld output(5, 4, 5 * 4, outputMarker);
    const std::vector<std::uint8_t> untouched = output.bytes();
    host.refuseHandleSuite = failure.refuseSuite;
    host.failNewHandle = failure.failNewHandle;
    host.failLock = failure.failLock;
    host.nullPixelData = failure.nullPixels;

    try {
        core::readbackWorld(5, 4, output.world(), host.inData(), static_cast<core::WorldFormat>(failure.format),
                            failure.bytesPerPixel, failure.pixelType);
        ADD_FAILURE() << "nothing thrown";
    } catch (int code) {
        EXPECT_EQ(code, failure.thrown);
    }
    // Every failure must throw before any output byte is written, and every suite, handle and lock
    // taken must be given back.
    EXPECT_EQ(output.bytes(), untouched);
    EXPECT_EQ(host.suitesAcquired, failure.suitesAcquired);
    EXPECT_EQ(host.suitesReleased, host.suitesAcquired);
    EXPECT_EQ(host.handlesDisposed, host.handlesMade);
    EXPECT_EQ(host.unlocks, host.locks);
}

// The first four cases fail after the suite is held; the refused suite counts no acquisition. The
// last four are refused on their arguments before any suite is asked for, hence 0 acquisitions.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedReadbackTest,
    testing::Values(
        FailedReadback{"HandleSuiteRefused", true, false, false, false, argbTag, 4, gl::GL_UNSIGNED_BYTE, 13, 0},
        FailedReadback{"NoHandle", false, true, false, false, argbTag, 4, gl::GL_UNSIGNED_BYTE, 4, 1},
        FailedReadback{"HandleWithoutMemory", false, false, true, false, argbTag, 4, gl::GL_UNSIGNED_BYTE, 4, 1},
        FailedReadback{"WorldWithoutPixels", false, false, false, true, argbTag, 4, gl::GL_UNSIGNED_BYTE, 516, 1},
        FailedReadback{"SixteenBitWorld", false, false, false, false, 0x36316561, 4, gl::GL_UNSIGNED_BYTE, 516, 0},
        FailedReadback{"UnknownTag", false, false, false, false, 0, 4, gl::GL_UNSIGNED_BYTE, 516, 0},
        FailedReadback{"PixelSizeNotFourBytes", false, false, false, false, argbTag, 2, gl::GL_UNSIGNED_BYTE, 516, 0},
        FailedReadback{"FloatPixels", false, false, false, false, argbTag, 4, gl::GL_FLOAT, 516, 0}),
    [](const testing::TestParamInfo<FailedReadback>& info) { return std::string(info.param.name); });

// A 0 × 0 image has no pixels to read, so the read-back must return without making a handle and
// without touching the output.
TEST_F(WorldTransferTest, ReadbackOfAnEmptyImageAsksForNoMemory) {
    SourceImage image(2, 2);
    TestWorld output(2, 2, 8, outputMarker);
    core::readbackWorld(0, 0, output.world(), host.inData(), core::WorldFormat::argb, 4, gl::GL_UNSIGNED_BYTE);
    EXPECT_EQ(host.handlesMade, 0);
    EXPECT_EQ(output.at(0, 0), outputMarker);
}

}  // namespace
}  // namespace render_test
