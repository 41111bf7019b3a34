// BL Mount Box over a half-transparent content: the frame must show through it. The content is blue with
// alpha 128 (its blue byte full, so that a test of any channel but alpha would call it opaque), inset by 4
// into a 16 x 16 canvas over an opaque red frame, worked out by hand: premultiplied blue (0, 0, 128, 128)
// over red (255, 0, 0, 255) gives red 255 - 128 = 127, blue 128 and alpha 128 + 127 = 255.
#include "mount_box/param_indices.h"
#include "tests/stand_in_host_fixture.h"

namespace Brightloom::EffectHost {
namespace {

using namespace Brightloom::MountBox;  // parameter indices

constexpr PF_Pixel kRed{255, 255, 0, 0};
constexpr PF_Pixel kHalfBlue{128, 0, 0, 255};
constexpr PF_Pixel kHalfBlueOverRed{255, 127, 0, 128};

World uniform(int width, int height, PF_Pixel colour) {
    World world(width, height);
    world.fill(colour);
    return world;
}

class MountBoxContentOpacityTest : public StandInHostTest {
protected:
    MountBoxContentOpacityTest() : StandInHostTest(BL_MOUNT_BOX_PATH) {}
};

TEST_F(MountBoxContentOpacityTest, TheFrameShowsThroughAHalfTransparentContent) {
    ASSERT_EQ(send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    ASSERT_EQ(send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    host->setInput(World(16, 16));
    host->setLayerImage(kParamFrameLayer, uniform(8, 8, kRed));
    host->setLayerImage(kParamContentLayer, uniform(8, 8, kHalfBlue));
    host->params().setFromText(kParamContentScaleType, "Stretch");
    for (int inset : {kParamInsetTop, kParamInsetBottom, kParamInsetLeft, kParamInsetRight})
        host->params().setSlider(inset, 4);
    ASSERT_EQ(send(PF_Cmd_RENDER), PF_Err_NONE);
    const World& out = host->output();
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const bool inContent = x >= 4 && x < 12 && y >= 4 && y < 12;
            ASSERT_EQ(out.pixel(x, y), inContent ? kHalfBlueOverRed : kRed)
                << "at (" << x << ", " << y << "): " << describePixel(out.pixel(x, y));
        }
}

}  // namespace
}  // namespace Brightloom::EffectHost
