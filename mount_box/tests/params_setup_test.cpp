// Parameter setup through the entry point: the seventeen definitions exactly as the host receives them.
#include "mount_box/entry_point.h"
#include "tests/expected_definitions.h"
#include "tests/in_process_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using effect_test::InProcessHost;

using Expected = effect_test::ExpectedDefinition;

Expected base(int id, PF_ParamType type, const char* name) { return effect_test::expectedBase(id, type, name); }
// Popups are supervised, and both the current value and the default hold the default choice. For
// example, popup(10, ..., 3, 2, ...) expects three choices with the second, "Aspect Fit",
// selected. The choice names are one pipe-separated string.
Expected popup(int id, const char* name, int choices, int dephault, const char* names) {
    Expected e = base(id, PF_Param_POPUP, name);
    e.def.flags = PF_ParamFlag_SUPERVISE;
    e.def.u.pd.value = dephault;
    e.def.u.pd.dephault = static_cast<A_short>(dephault);
    e.def.u.pd.num_choices = static_cast<A_short>(choices);
    e.text = names;
    return e;
}
// Layer parameters expect no default layer.
Expected layer(int id, const char* name) {
    Expected e = base(id, PF_Param_LAYER, name);
    e.def.u.ld.dephault = PF_LayerDefault_NONE;
    return e;
}
// Each slider may reach 2000 and shows 0 to 500. Margins pass -2000 as validMin so they may go
// negative; insets pass 0.
Expected slider(int id, const char* name, int validMin) {
    Expected e = base(id, PF_Param_SLIDER, name);
    e.def.u.sd.valid_min = validMin;
    e.def.u.sd.valid_max = 2000;
    e.def.u.sd.slider_min = 0;
    e.def.u.sd.slider_max = 500;
    return e;
}

// The ids run 1 to 17 in declaration order, and each group start and end brackets its four
// sliders.
const std::vector<Expected> kExpected = {
    popup(1, "Frame Scale Type", 2, 1, "Stretch XY|Repeat XY"),
    layer(2, "Frame Layer"),
    layer(3, "Content Layer"),
    base(4, PF_Param_GROUP_START, "Margin"),
    slider(5, "Top", -2000),
    slider(6, "Bottom", -2000),
    slider(7, "Left", -2000),
    slider(8, "Right", -2000),
    base(9, PF_Param_GROUP_END, ""),
    popup(10, "Content Scale Type", 3, 2, "Aspect Fill|Aspect Fit|Stretch"),
    base(11, PF_Param_GROUP_START, "Content Inset"),
    slider(12, "Top", 0),
    slider(13, "Bottom", 0),
    slider(14, "Left", 0),
    slider(15, "Right", 0),
    base(16, PF_Param_GROUP_END, ""),
    popup(17, "Content Order", 2, 1, "On Top|Behind"),
};

// Parameter setup again, on a cleared record and log: the host's own setup declared them once already.
PF_Err paramsSetup(InProcessHost& host) {
    // Zeroing out_data first means num_params can only come from this call.
    std::memset(host.outData(), 0, sizeof *host.outData());
    // The host's own setup already logged every definition, so the log and the copy count start
    // again here.
    host.added.clear();
    host.stringCopies = 0;
    return EntryPointFunc(PF_Cmd_PARAMS_SETUP, host.inData(), host.outData(), host.params(), nullptr, nullptr);
}

TEST(ParamsSetupTest, DeclaresTheSeventeenParametersInOrderAsTheHostReceivesThem) {
    InProcessHost host;
    EXPECT_EQ(paramsSetup(host), PF_Err_NONE);
    // The count is 18 because it includes the input layer along with the seventeen declared
    // parameters.
    EXPECT_EQ(host.outData()->num_params, 18);
    effect_test::expectDefinitions(host.added, kExpected);
    // Names go through the host's string copy; the two group ends keep theirs empty.
    EXPECT_EQ(host.stringCopies, 15);
}

}  // namespace
