// Reading the parameters into the renderer: the order of the check-outs, the held error, the downsample
// conversions and the popup mappings, against a host whose callbacks record every call.
#include "mount_box/read_params.h"
#include "tests/in_process_host.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Brightloom::MountBox::CompositeRenderer;
using Brightloom::MountBox::ContentOrder;
using Brightloom::MountBox::ContentScaleMode;
using Brightloom::MountBox::FrameScaleMode;
using Brightloom::MountBox::ReadParams;
using effect_test::InProcessHost;

// The host as a render finds it: the time 90 in steps of 3 (scale 30), and the popups at their second choices
// (Repeat XY, Aspect Fit, Behind).
void atARender(InProcessHost& host) {
    host.inData()->current_time = 90;
    host.inData()->time_step = 3;
    host.inData()->time_scale = 30;
    for (int popup : {1, 10, 17})
        host.setPopup(popup, 2);
}

const std::vector<int> kReadOrder = {1, 10, 17, 5, 6, 7, 8, 12, 13, 14, 15};

// A renderer whose every field holds a value that no read produces, so that each write shows.
void markFields(CompositeRenderer& r) {
    r.marginTop = r.marginBottom = r.marginLeft = r.marginRight = -77.0f;
    r.insetTop = r.insetBottom = r.insetLeft = r.insetRight = -77.0f;
    r.frameScaleMode = FrameScaleMode::RepeatX;
    r.contentOrder = ContentOrder{9};
    r.contentScaleMode = ContentScaleMode{9};
}

TEST(ReadParamsTest, ChecksOutAndInElevenParametersInOrderAtTheRendersTime) {
    InProcessHost host;
    atARender(host);
    CompositeRenderer renderer;
    EXPECT_EQ(ReadParams(host.inData(), renderer), PF_Err_NONE);
    EXPECT_EQ(host.checkedOutIndices(), kReadOrder);
    EXPECT_EQ(host.checkedIn, kReadOrder);
    std::vector<const PF_ParamDef*> outRecords;
    for (const InProcessHost::Checkout& checkout : host.checkedOut) {
        outRecords.push_back(checkout.record);
        EXPECT_EQ(checkout.time, 90);
        EXPECT_EQ(checkout.timeStep, 3);
        EXPECT_EQ(checkout.timeScale, 30u);
    }
    EXPECT_EQ(host.checkedInRecords, outRecords) << "each record checked in is the one checked out";
}

struct Downsample {
    const char* name;
    A_u_long den;
    int marginTop, marginBottom, marginLeft, marginRight, insetTop, insetBottom, insetLeft, insetRight;
    float top, bottom, left, right, iTop, iBottom, iLeft, iRight;  // expected fields
};

void PrintTo(const Downsample& d, std::ostream* out) { *out << d.name; }

class DownsampleTest : public testing::TestWithParam<Downsample> {};

// Margins and insets in pixels of the rendered frame: divided by the horizontal denominator, the bottom
// and right margins rounded up (toward positive infinity), everything else keeping its fraction.
TEST_P(DownsampleTest, ConvertsMarginsAndInsets) {
    const Downsample& d = GetParam();
    InProcessHost host;
    atARender(host);
    host.inData()->downsample_x = {1, d.den};
    host.inData()->downsample_y = {1, 7};  // never read
    host.setSlider(5, d.marginTop);
    host.setSlider(6, d.marginBottom);
    host.setSlider(7, d.marginLeft);
    host.setSlider(8, d.marginRight);
    host.setSlider(12, d.insetTop);
    host.setSlider(13, d.insetBottom);
    host.setSlider(14, d.insetLeft);
    host.setSlider(15, d.insetRight);
    CompositeRenderer r;
    markFields(r);
    ASSERT_EQ(ReadParams(host.inData(), r), PF_Err_NONE);
    EXPECT_EQ(r.marginTop, d.top);
    EXPECT_EQ(r.marginBottom, d.bottom);
    EXPECT_EQ(r.marginLeft, d.left);
    EXPECT_EQ(r.marginRight, d.right);
    EXPECT_EQ(r.insetTop, d.iTop);
    EXPECT_EQ(r.insetBottom, d.iBottom);
    EXPECT_EQ(r.insetLeft, d.iLeft);
    EXPECT_EQ(r.insetRight, d.iRight);
}

INSTANTIATE_TEST_SUITE_P(
    Denominators, DownsampleTest,
    testing::Values(Downsample{"FullSize", 1, 12, 12, -3, 2000, 0, 5, 7, 500, 12, 12, -3, 2000, 0, 5, 7, 500},
                    Downsample{"Half", 2, 5, 5, -5, -5, 3, 5, 1, 2000, 2.5f, 3, -2.5f, -2, 1.5f, 2.5f, 0.5f, 1000},
                    Downsample{"Third", 3, 4, 4, 7, 7, 4, 4, 4, 4, 4.0f / 3, 2, 7.0f / 3, 3, 4.0f / 3, 4.0f / 3,
                               4.0f / 3, 4.0f / 3},
                    Downsample{"NegativeBottomRoundsTowardZero", 4, -6, -6, -6, -6, 0, 0, 0, 0, -1.5f, -1, -1.5f, -1, 0,
                               0, 0, 0},
                    // A host that sends a denominator of 0 gets the full-size values, not infinities.
                    Downsample{"ZeroTakenAsOne", 0, 8, 9, 10, 11, 1, 2, 3, 4, 8, 9, 10, 11, 1, 2, 3, 4}),
    [](const testing::TestParamInfo<Downsample>& info) { return std::string(info.param.name); });

struct PopupCase {
    int frameScale, contentScale, order;
    FrameScaleMode expectedFrame;
    ContentScaleMode expectedContent;
    ContentOrder expectedOrder;
};

TEST(ReadParamsTest, MapsThePopupChoices) {
    // The fields start as a previous render left them: Repeat XY, Aspect Fit, Behind.
    const PopupCase cases[] = {
        {1, 1, 1, FrameScaleMode::Stretch, ContentScaleMode::AspectFill, ContentOrder::OnTop},
        {2, 2, 2, FrameScaleMode::RepeatXY, ContentScaleMode::AspectFit, ContentOrder::Behind},
        {1, 3, 2, FrameScaleMode::Stretch, ContentScaleMode::Stretch, ContentOrder::Behind},
        // Unknown choices: the frame mode and the order keep what they held, the content mode is Stretch.
        {0, 0, 0, FrameScaleMode::RepeatXY, ContentScaleMode::Stretch, ContentOrder::Behind},
        {3, 4, 3, FrameScaleMode::RepeatXY, ContentScaleMode::Stretch, ContentOrder::Behind},
        {-1, -1, -1, FrameScaleMode::RepeatXY, ContentScaleMode::Stretch, ContentOrder::Behind},
        {INT_MIN, INT_MIN, INT_MIN, FrameScaleMode::RepeatXY, ContentScaleMode::Stretch, ContentOrder::Behind},
        {INT_MAX, INT_MAX, INT_MAX, FrameScaleMode::RepeatXY, ContentScaleMode::Stretch, ContentOrder::Behind},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameScale << ", " << c.contentScale << ", " << c.order);
        InProcessHost host;
        atARender(host);
        host.setPopup(1, c.frameScale);
        host.setPopup(10, c.contentScale);
        host.setPopup(17, c.order);
        CompositeRenderer r;
        r.frameScaleMode = FrameScaleMode::RepeatXY;
        r.contentScaleMode = ContentScaleMode::AspectFit;
        r.contentOrder = ContentOrder::Behind;
        ASSERT_EQ(ReadParams(host.inData(), r), PF_Err_NONE);
        EXPECT_EQ(r.frameScaleMode, c.expectedFrame);
        EXPECT_EQ(r.contentScaleMode, c.expectedContent);
        EXPECT_EQ(r.contentOrder, c.expectedOrder);
    }
}

// The first failure is held: no check-out after it, every parameter still converted (from a cleared
// record) and checked in, and the failure returned.
struct FailureCase {
    const char* name;
    std::map<int, PF_Err> failOut, failIn;
    std::vector<int> expectedCheckouts;
    PF_Err expected;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class HeldErrorTest : public testing::TestWithParam<FailureCase> {};

TEST_P(HeldErrorTest, StopsCheckingOutAndChecksEverythingIn) {
    const FailureCase& c = GetParam();
    InProcessHost host;
    atARender(host);
    host.failingCheckouts = c.failOut;
    host.failingCheckins = c.failIn;
    for (int index : {5, 6, 7, 8, 12, 13, 14, 15})
        host.setSlider(index, 40);
    host.setPopup(17, 1);
    CompositeRenderer r;
    markFields(r);
    r.contentOrder = ContentOrder::Behind;

    EXPECT_EQ(ReadParams(host.inData(), r), c.expected);
    EXPECT_EQ(host.checkedOutIndices(), c.expectedCheckouts);
    ASSERT_EQ(host.checkedInRecords.size(), 11u) << "every parameter is checked in";

    // Fields of parameters read after the failure come from a cleared record.
    const std::size_t read = c.expectedCheckouts.size();
    const bool orderRead = read >= 3 && !c.failOut.count(17);
    EXPECT_EQ(r.contentOrder, orderRead ? ContentOrder::OnTop : ContentOrder::Behind);
    const float* sliders[] = {&r.marginTop, &r.marginBottom, &r.marginLeft, &r.marginRight,
                              &r.insetTop,  &r.insetBottom,  &r.insetLeft,  &r.insetRight};
    for (std::size_t i = 0; i < 8; ++i) {
        const bool sliderRead = read > 3 + i && !c.failOut.count(kReadOrder[3 + i]);
        EXPECT_EQ(*sliders[i], sliderRead ? 40.0f : 0.0f) << "slider " << kReadOrder[3 + i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, HeldErrorTest,
    testing::Values(FailureCase{"FirstCheckoutFails", {{1, PF_Err_OUT_OF_MEMORY}}, {}, {1}, PF_Err_OUT_OF_MEMORY},
                    FailureCase{
                        "ContentScaleCheckoutFails", {{10, PF_Err_INVALID_INDEX}}, {}, {1, 10}, PF_Err_INVALID_INDEX},
                    FailureCase{"CheckinFailsWithNoEarlierError",
                                {},
                                {{6, PF_Err_BAD_CALLBACK_PARAM}},
                                {1, 10, 17, 5, 6},
                                PF_Err_BAD_CALLBACK_PARAM},
                    FailureCase{"LaterFailuresDoNotReplaceTheFirst",
                                {{7, PF_Err_INVALID_INDEX}},
                                {{5, PF_Err_OUT_OF_MEMORY}},
                                {1, 10, 17, 5},
                                PF_Err_OUT_OF_MEMORY},
                    FailureCase{"LastCheckinFails",
                                {},
                                {{15, PF_Err_INTERNAL_STRUCT_DAMAGED}},
                                kReadOrder,
                                PF_Err_INTERNAL_STRUCT_DAMAGED}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(ReadParamsTest, AFailedContentScaleCheckoutLeavesStretchAndKeepsTheOrder) {
    InProcessHost host;
    atARender(host);
    host.failingCheckouts = {{10, PF_Err_INVALID_INDEX}};
    CompositeRenderer r;
    r.contentScaleMode = ContentScaleMode::AspectFit;
    r.contentOrder = ContentOrder::Behind;
    EXPECT_EQ(ReadParams(host.inData(), r), PF_Err_INVALID_INDEX);
    EXPECT_EQ(r.contentScaleMode, ContentScaleMode::Stretch) << "converted from the record as the host left it";
    EXPECT_EQ(r.contentOrder, ContentOrder::Behind);
    EXPECT_EQ(r.frameScaleMode, FrameScaleMode::RepeatXY) << "read before the failure";
}

}  // namespace
