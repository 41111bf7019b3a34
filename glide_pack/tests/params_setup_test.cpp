// Parameter setup: the thirty-four definitions exactly as the host receives them and their groups.
#include "glide_pack/commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/expected_definitions.h"
#include "tests/in_process_host.h"

namespace Brightloom::GlidePack {
namespace {

using effect_test::InProcessHost;

using Expected = effect_test::ExpectedDefinition;

// Each expectation starts from the shared base for its id, type and name; the helpers below fill
// in only the type's own fields.
Expected base(int id, PF_ParamType type, const char* name) { return effect_test::expectedBase(id, type, name); }
// A group end has an empty name.
Expected groupEnd(int id) { return base(id, PF_Param_GROUP_END, ""); }
// The value and the default are both the default choice, counted from 1. The choice names are
// joined with '|'; for example, Layer Mode defaults to choice 3, Mirror.
Expected popup(int id, const char* name, int choices, int dephault, const char* names) {
    Expected e = base(id, PF_Param_POPUP, name);
    e.def.u.pd.value = dephault;
    e.def.u.pd.dephault = static_cast<A_short>(dephault);
    e.def.u.pd.num_choices = static_cast<A_short>(choices);
    e.text = names;
    return e;
}
// Every mode popup has two choices and defaults to 1, Ping Pong.
Expected modePopup(int id, const char* name) { return popup(id, name, 2, 1, "Ping Pong|Static End"); }
Expected slider(int id, const char* name, float validMin, float validMax, float sliderMin, float sliderMax,
                int precision, bool percent) {
    Expected e = base(id, PF_Param_FLOAT_SLIDER, name);
    PF_FloatSliderDef& s = e.def.u.fs_d;
    s.valid_min = validMin;
    s.valid_max = validMax;
    s.slider_min = sliderMin;
    s.slider_max = sliderMax;
    s.precision = static_cast<A_short>(precision);
    // Percent sliders set display flag 1, which makes them show a percent sign.
    s.display_flags = percent ? 1 : 0;
    s.curve_tolerance = 0.05f;
    return e;
}
// For a percent slider, the slider range equals the valid range.
Expected percent(int id, const char* name, float low, float high, int precision) {
    return slider(id, name, low, high, low, high, precision, true);
}
// Angles carry nothing beyond the base fields.
Expected angle(int id, const char* name) { return base(id, PF_Param_ANGLE, name); }

std::vector<Expected> expectedDefinitions() {
    Expected target = base(1, PF_Param_LAYER, "Target Layer");
    // A default of -1 names the effect's own layer rather than another layer.
    target.def.u.ld.dephault = -1;  // the effect's own layer
    Expected center = base(5, PF_Param_POINT, "Center");
    // 0x320000 in 16.16 is 50.0; the render test expects this value for the centre until the host
    // converts it to pixels.
    center.def.u.td.x_value = center.def.u.td.y_value = 0x320000;
    center.def.u.td.x_dephault = center.def.u.td.y_dephault = 0x320000;
    center.def.u.td.restrict_bounds = 1;
    Expected uniform = base(20, PF_Param_CHECKBOX, "Uniform Wiggle");
    uniform.text = "";
    Expected tint = base(28, PF_Param_COLOR, "Tint Color");
    // PF_Pixel order is alpha, red, green, blue: opaque, full red, no green, blue 100.
    tint.def.u.cd.value = tint.def.u.cd.dephault = PF_Pixel{255, 255, 0, 100};
    // Ids run from 1 to 34 in declaration order. Id 0, the input layer, is not declared.
    return {
        target,
        popup(2, "Layer Mode", 3, 3, "Normal|Repeat|Mirror"),
        percent(3, "Progress", 0, 100, 1),
        base(4, PF_Param_GROUP_START, "Transform"),
        center,
        percent(6, "Offset X", -400, 400, 1),
        percent(7, "Offset Y", -400, 400, 1),
        modePopup(8, "Offset Mode"),
        percent(9, "Scale X", -400, 400, 1),
        percent(10, "Scale Y", -400, 400, 1),
        modePopup(11, "Scale Mode"),
        angle(12, "Rotation"),
        modePopup(13, "Rotation Mode"),
        groupEnd(14),
        base(15, PF_Param_GROUP_START, "Wiggle"),
        slider(16, "Wiggle Position", 0, 1000, 0, 300, 1, false),
        angle(17, "Wiggle Rotation"),
        percent(18, "Wiggle Scale", 0, 100, 1),
        slider(19, "Wiggle Frequency", 0, 100, 0, 100, 0, false),
        uniform,
        groupEnd(21),
        base(22, PF_Param_GROUP_START, "Lens Distortion"),
        percent(23, "Distortion Scale", -100, 100, 1),
        percent(24, "Chromatic Aberration Scale", -100, 100, 1),
        modePopup(25, "Distortion Mode"),
        groupEnd(26),
        base(27, PF_Param_GROUP_START, "Color"),
        tint,
        percent(29, "Tint Strength", 0, 100, 0),
        percent(30, "Hue", 0, 100, 0),
        percent(31, "Saturation", -100, 100, 0),
        percent(32, "Brightness", 0, 100, 0),
        percent(33, "Contrast", -100, 100, 0),
        groupEnd(34),
    };
}

TEST(ParamsSetupTest, DeclaresTheThirtyFourParametersInOrderAsTheHostReceivesThem) {
    InProcessHost host;
    // The host already ran setup on construction, as the next test relies on; clearing leaves only
    // this call's definitions.
    host.added.clear();
    // Filling out-data with 0xA5 makes any field setup forgets to write show up as garbage.
    std::memset(host.outData(), 0xA5, sizeof *host.outData());
    EXPECT_EQ(ParamsSetup(host.inData(), host.outData()), PF_Err_NONE);
    // 35 is the input layer plus the 34 declared parameters.
    EXPECT_EQ(host.outData()->num_params, 35);

    effect_test::expectDefinitions(host.added, expectedDefinitions());
}

// What the host shows as the contents of each group: the parameters between its start and its end.
TEST(ParamsSetupTest, GroupsHoldNineFiveThreeAndSixParameters) {
    InProcessHost host;
    std::vector<std::pair<std::string, int>> groups;
    // open is -1 outside a group and 0 inside one.
    int open = -1;
    for (const PF_ParamDef& def : host.added) {
        if (def.param_type == PF_Param_GROUP_START) {
            ASSERT_EQ(open, -1) << "groups do not nest";
            groups.emplace_back(def.name, 0);
            open = 0;
        } else if (def.param_type == PF_Param_GROUP_END) {
            ASSERT_EQ(open, 0);
            open = -1;
        } else if (open == 0) {
            // Only parameters inside an open group are counted, so group markers are not counted:
            // Transform holds ids 5 to 13, nine of them.
            ++groups.back().second;
        }
    }
    // Every group that was opened was closed.
    EXPECT_EQ(open, -1);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Transform", 9}, {"Wiggle", 5}, {"Lens Distortion", 3}, {"Color", 6}};
    EXPECT_EQ(groups, expected);
}

}  // namespace
}  // namespace Brightloom::GlidePack
