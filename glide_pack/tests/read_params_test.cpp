// Reading the parameters into the renderer: each conversion, the order of the reads and their check-ins, and
// what a failed check-out or a record of another type leaves behind.
#include "glide_pack/read_params.h"

#include <gtest/gtest.h>

#include <glbinding/gl/gl.h>

#include <climits>
#include <cstring>
#include <vector>

#include "glide_pack/param_indices.h"
#include "tests/in_process_host.h"

namespace Brightloom::GlidePack {
namespace {

using effect_test::InProcessHost;
using effect_test::Pixel;
using effect_test::TestWorld;

// Each test gets a fresh host whose records come from the effect's own setup, a fresh renderer,
// and a list of texture names to delete at the end.
class ReadParamsTest : public testing::Test {
protected:
    // ReadParams uploads the target layer, which needs the render's GL context current.
    void SetUp() override { render_test::mainContext(); }

    // Reads with the host's values into the renderer and deletes the texture it may have uploaded.
    void read() {
        ReadParams(renderer, host.inData());
        // A nonzero name is kept even when a later read in the same test replaces it, so every
        // upload is deleted in TearDown.
        if (renderer.targetTexture != 0)
            textures.push_back(renderer.targetTexture);
    }
    void TearDown() override {
        render_test::mainContext();
        for (gl::GLuint texture : textures)
            gl::glDeleteTextures(1, &texture);
    }

    InProcessHost host;
    TransitionRenderer renderer;
    std::vector<gl::GLuint> textures;
};

TEST_F(ReadParamsTest, ConvertsEachParameterAsTheRendererKeepsIt) {
    // Host value 3 becomes choice 2 once counted from 0.
    host.setPopup(kParamLayerMode, 3);  // Mirror
    // Percent reads divide by 100: 50 gives 0.5 and -400 gives -4.0.
    host.setFloat(kParamProgress, 50);
    // Stored in 16.16 by the host's setter and read back in pixels exactly, since both values are
    // multiples of 1/65536.
    host.setPoint(kParamCenter, 12.5, 7.25);
    host.setFloat(kParamOffsetX, -400);
    host.setFloat(kParamOffsetY, 250);
    host.setPopup(kParamOffsetMode, 2);  // Static End
    host.setFloat(kParamScaleX, 100);
    host.setFloat(kParamScaleY, -25);
    host.setPopup(kParamScaleMode, 2);
    host.setAngle(kParamRotation, 450);  // one turn and 90 degrees: not reduced
    host.setPopup(kParamRotationMode, 2);
    host.setFloat(kParamDistortionScale, -35);
    host.setFloat(kParamChromaticAberrationScale, 80);
    host.setPopup(kParamDistortionMode, 2);
    // With the host's 1/1 downsample, the position stays at 300.
    host.setFloat(kParamWigglePosition, 300);
    // Angles are read as degrees without reduction; -30.5 is exact in 16.16.
    host.setAngle(kParamWiggleRotation, -30.5);
    host.setFloat(kParamWiggleScale, 40);
    host.setFloat(kParamWiggleFrequency, 3);  // as entered, not divided by 100
    host.setCheckbox(kParamUniformWiggle, true);
    host.setFloat(kParamTintStrength, 100);
    host.setFloat(kParamHue, 20);
    host.setFloat(kParamSaturation, -100);
    host.setFloat(kParamBrightness, 5);
    host.setFloat(kParamContrast, 60);
    read();

    EXPECT_EQ(renderer.layerMode, kLayerModeMirror);
    EXPECT_DOUBLE_EQ(renderer.progress, 0.5);
    EXPECT_DOUBLE_EQ(renderer.center.x, 12.5);
    EXPECT_DOUBLE_EQ(renderer.center.y, 7.25);
    EXPECT_DOUBLE_EQ(renderer.offsetX, -4.0);
    EXPECT_DOUBLE_EQ(renderer.offsetY, 2.5);
    EXPECT_EQ(renderer.offsetMode, kStaticEnd);
    EXPECT_DOUBLE_EQ(renderer.scaleX, 1.0);
    EXPECT_DOUBLE_EQ(renderer.scaleY, -0.25);
    EXPECT_EQ(renderer.scaleMode, kStaticEnd);
    EXPECT_DOUBLE_EQ(renderer.rotation, 450.0);
    EXPECT_EQ(renderer.rotationMode, kStaticEnd);
    EXPECT_DOUBLE_EQ(renderer.distortionScale, -0.35);
    EXPECT_DOUBLE_EQ(renderer.chromaticScale, 0.8);
    EXPECT_EQ(renderer.distortionMode, kStaticEnd);
    EXPECT_DOUBLE_EQ(renderer.wigglePosition, 300.0);
    EXPECT_DOUBLE_EQ(renderer.wiggleRotation, -30.5);
    EXPECT_DOUBLE_EQ(renderer.wiggleScale, 0.4);
    EXPECT_DOUBLE_EQ(renderer.wiggleFrequency, 3.0);
    EXPECT_TRUE(renderer.uniformWiggle);
    EXPECT_DOUBLE_EQ(renderer.tintStrength, 1.0);
    EXPECT_DOUBLE_EQ(renderer.hue, 0.2);
    EXPECT_DOUBLE_EQ(renderer.saturation, -1.0);
    EXPECT_DOUBLE_EQ(renderer.brightness, 0.05);
    EXPECT_DOUBLE_EQ(renderer.contrast, 0.6);
}

TEST_F(ReadParamsTest, DefaultsGiveTheDefaultModesAndTheDefaultTint) {
    // Modes are set to Static End first, so the test can see the reads overwrite them with Ping
    // Pong.
    renderer.offsetMode = renderer.scaleMode = renderer.rotationMode = renderer.distortionMode = kStaticEnd;
    read();
    // The declared default 3 becomes Mirror.
    EXPECT_EQ(renderer.layerMode, kLayerModeMirror);
    for (std::int32_t mode : {renderer.offsetMode, renderer.scaleMode, renderer.rotationMode, renderer.distortionMode})
        EXPECT_EQ(mode, kPingPong);
    // The declared tint {255, 255, 0, 100} becomes red 1, green 0, blue 100/255 and alpha 1 in w.
    EXPECT_DOUBLE_EQ(renderer.tintColor.x, 1.0);
    EXPECT_DOUBLE_EQ(renderer.tintColor.y, 0.0);
    EXPECT_DOUBLE_EQ(renderer.tintColor.z, 100.0 / 255.0);
    EXPECT_DOUBLE_EQ(renderer.tintColor.w, 1.0);
    EXPECT_FALSE(renderer.uniformWiggle);
    // Until the host places the point in pixels, its value is what was declared.
    EXPECT_DOUBLE_EQ(renderer.center.x, 50.0);
}

// Values outside the choices, as a stored project or another host may hold them, are counted from 0 like
// the others; the lowest value a host can store has no predecessor and stays the lowest choice.
TEST_F(ReadParamsTest, PopupValuesOutsideTheChoicesAreCountedFromZero) {
    struct Case {
        A_long value;
        std::int32_t choice;
    };
    // Each stored value loses one; INT_MIN has no predecessor, since subtracting would overflow,
    // so it stays.
    const Case cases[] = {{0, -1}, {-1, -2}, {4, 3}, {INT_MAX, INT_MAX - 1}, {INT_MIN, INT_MIN}};
    const int popups[] = {kParamLayerMode, kParamOffsetMode, kParamScaleMode, kParamRotationMode, kParamDistortionMode};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // All five popups get the same value, and the loop checks each of them.
        for (int index : popups)
            host.setPopup(index, c.value);
        read();
        for (std::int32_t choice : {renderer.layerMode, renderer.offsetMode, renderer.scaleMode, renderer.rotationMode,
                                    renderer.distortionMode})
            EXPECT_EQ(choice, c.choice);
    }
}

TEST_F(ReadParamsTest, ColourChannelsComeInRedGreenBlueAlphaOrder) {
    // Pixel{51, 255, 102, 0} gives red 255/255 = 1, green 102/255 = 0.4, blue 0 and alpha 51/255 =
    // 0.2.
    host.setColor(kParamTintColor, Pixel{51, 255, 102, 0});
    read();
    EXPECT_DOUBLE_EQ(renderer.tintColor.x, 1.0);
    EXPECT_DOUBLE_EQ(renderer.tintColor.y, 0.4);
    EXPECT_DOUBLE_EQ(renderer.tintColor.z, 0.0);
    EXPECT_DOUBLE_EQ(renderer.tintColor.w, 0.2);
}

TEST_F(ReadParamsTest, WigglePositionIsInPixelsOfTheDownsampledFrame) {
    struct Case {
        PF_RationalScale downsample;
        double position;
    };
    // The numerator is not read; a denominator of 0 is taken as 1.
    for (const Case& c : {Case{{1, 1}, 300.0}, Case{{1, 2}, 150.0}, Case{{3, 4}, 75.0}, Case{{1, 0}, 300.0}}) {
        SCOPED_TRACE(c.downsample.den);
        host.setFloat(kParamWigglePosition, 300);
        host.inData()->downsample_x = c.downsample;
        // A denominator of 7 would give about 42.86 if this axis were read.
        host.inData()->downsample_y = {1, 7};  // never read
        read();
        EXPECT_DOUBLE_EQ(renderer.wigglePosition, c.position);
    }
}

// Every slider kind: integer as is, fixed point to its whole part (downward), float as is.
TEST_F(ReadParamsTest, SlidersOfEveryKindAreRead) {
    // The wiggle frequency record is retyped for each case, so one slider reader is tested on all
    // three kinds.
    PF_ParamDef& frequency = host.record(kParamWiggleFrequency);
    struct Case {
        PF_ParamType type;
        double expected;
    };
    for (const Case& c :
         {Case{PF_Param_SLIDER, 42.0}, Case{PF_Param_FIX_SLIDER, -2.0}, Case{PF_Param_FLOAT_SLIDER, 6.75}}) {
        SCOPED_TRACE(c.type);
        frequency.param_type = c.type;
        // Clears the value left by the previous case before the type's own field is written.
        frequency.u.sd.value = 0;
        if (c.type == PF_Param_SLIDER)
            frequency.u.sd.value = 42;
        if (c.type == PF_Param_FIX_SLIDER)
            frequency.u.fd.value = -98304;  // -1.5
        if (c.type == PF_Param_FLOAT_SLIDER)
            frequency.u.fs_d.value = 6.75;
        read();
        EXPECT_DOUBLE_EQ(renderer.wiggleFrequency, c.expected);
    }
}

TEST_F(ReadParamsTest, ReadsEveryValueInOrderAtTheFramesTimeAndChecksEachIn) {
    host.inData()->current_time = 45;
    host.inData()->time_step = 2;
    host.inData()->time_scale = 24;
    read();
    // Group markers (4, 14, 15, 21, 22, 26, 27, 34) and the input layer 0 are never read, and the
    // lens distortion ids come before the wiggle ids.
    const std::vector<int> order = {1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 23,
                                    24, 25, 16, 17, 18, 19, 20, 28, 29, 30, 31, 32, 33};
    EXPECT_EQ(host.checkedOutIndices(), order);
    EXPECT_EQ(host.checkedIn, order);
    // Every check-out uses in_data's current time, step and scale.
    for (const InProcessHost::Checkout& checkout : host.checkedOut) {
        EXPECT_EQ(checkout.time, 45);
        EXPECT_EQ(checkout.timeStep, 2);
        EXPECT_EQ(checkout.timeScale, 24u);
    }
}

TEST_F(ReadParamsTest, AFailedCheckOutLeavesItsFieldSkipsItsCheckInAndTheRestIsStillRead) {
    renderer.offsetMode = kStaticEnd;
    renderer.wigglePosition = 120.0;
    host.setPopup(kParamOffsetMode, 1);
    host.setFloat(kParamWigglePosition, 300);
    host.inData()->downsample_x = {1, 2};
    host.setFloat(kParamContrast, 50);
    host.failingCheckouts[kParamOffsetMode] = PF_Err_INTERNAL_STRUCT_DAMAGED;
    host.failingCheckouts[kParamWigglePosition] = PF_Err_OUT_OF_MEMORY;
    // Both fields would change if read: the offset mode to Ping Pong, and the position to 300/2 =
    // 150.
    read();
    EXPECT_EQ(renderer.offsetMode, kStaticEnd);
    EXPECT_DOUBLE_EQ(renderer.wigglePosition, 120.0) << "kept, not halved";
    EXPECT_DOUBLE_EQ(renderer.contrast, 0.5);
    // All 26 check-outs are attempted, but the two failures are not checked in, leaving 24.
    EXPECT_EQ(host.checkedOut.size(), 26u);
    EXPECT_EQ(host.checkedIn.size(), 24u);
    for (int id : host.checkedIn) {
        EXPECT_NE(id, kParamOffsetMode);
        EXPECT_NE(id, kParamWigglePosition);
    }
}

TEST_F(ReadParamsTest, ARecordOfAnotherTypeLeavesItsFieldButIsCheckedIn) {
    renderer.progress = 0.75;
    renderer.rotation = 12.0;
    // Progress typed as a popup and rotation typed as a float slider are refused by their readers,
    // yet every record is checked in.
    host.record(kParamProgress).param_type = PF_Param_POPUP;
    host.record(kParamRotation).param_type = PF_Param_FLOAT_SLIDER;
    read();
    EXPECT_DOUBLE_EQ(renderer.progress, 0.75);
    EXPECT_DOUBLE_EQ(renderer.rotation, 12.0);
    EXPECT_EQ(host.checkedIn.size(), 26u);
}

TEST_F(ReadParamsTest, TargetLayerBecomesATextureOfItsOwnSizeOrNone) {
    // Rows are 5 × 4 + 8 = 28 bytes; the 8 bytes of padding per row must not widen the texture.
    TestWorld other(5, 3, 5 * 4 + 8, Pixel{255, 10, 20, 30});
    host.setLayer(kParamTargetLayer, &other);
    read();
    ASSERT_NE(renderer.targetTexture, 0u);
    gl::GLint width = 0, height = 0;
    gl::glBindTexture(gl::GL_TEXTURE_2D, renderer.targetTexture);
    gl::glGetTexLevelParameteriv(gl::GL_TEXTURE_2D, 0, gl::GL_TEXTURE_WIDTH, &width);
    gl::glGetTexLevelParameteriv(gl::GL_TEXTURE_2D, 0, gl::GL_TEXTURE_HEIGHT, &height);
    gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);

    // An empty layer has no pixels, so no texture is made and the field becomes 0.
    host.setLayer(kParamTargetLayer, nullptr);  // no layer, or one without pixels at this time
    read();
    EXPECT_EQ(renderer.targetTexture, 0u);
}

// The render deletes each render's target texture; a failed check-out must not leave that name behind.
TEST_F(ReadParamsTest, AFailedCheckOutOfTheTargetLayerLeavesTextureZero) {
    // Name 9 stands for a texture already deleted; the read must clear the field before the failed
    // check-out.
    renderer.targetTexture = 9;  // a name an earlier render deleted
    host.failingCheckouts[kParamTargetLayer] = PF_Err_INTERNAL_STRUCT_DAMAGED;
    read();
    EXPECT_EQ(renderer.targetTexture, 0u);
}

// A world whose rows GL cannot step through fails the upload; the layer is checked in all the same.
TEST_F(ReadParamsTest, ATargetLayerThatCannotBeUploadedThrowsAfterItsCheckIn) {
    TestWorld narrowRows(8, 2, 8 * 4);
    // 8 bytes per row is less than the 32 that 8 four-byte pixels need, so the upload throws an
    // int.
    narrowRows.world()->rowbytes = 8;  // less than a row
    host.setLayer(kParamTargetLayer, &narrowRows);
    // Called directly rather than through read(), since a throwing read records no texture.
    EXPECT_THROW(ReadParams(renderer, host.inData()), int);
    // Only the target layer was checked in: it is read first, and the throw stops every later
    // read.
    EXPECT_EQ(host.checkedIn, std::vector<int>{kParamTargetLayer});
    EXPECT_EQ(renderer.targetTexture, 0u);
}

// A zeroed PF_InData has no callbacks, so every read fails and every field keeps its value; a null
// in_data returns false as well.
TEST(ReadParamsWithoutHostTest, MissingCallbacksLeaveEveryField) {
    TransitionRenderer renderer;
    renderer.progress = 0.3;
    PF_InData in{};
    ReadParams(renderer, &in);
    EXPECT_DOUBLE_EQ(renderer.progress, 0.3);
    double value = 1.0;
    EXPECT_FALSE(readSliderParam(nullptr, kParamProgress, value));
    EXPECT_EQ(value, 1.0);
}

}  // namespace
}  // namespace Brightloom::GlidePack
