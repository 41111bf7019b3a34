/*
 * These tests exercise ParameterStore, which starts out holding only the effect's own layer at
 * index 0 and grows as the effect declares parameters. Helpers build PF_ParamDef records by hand,
 * filling only the union members each type uses. The tests check the error code each declaration
 * returns and the problems noted for declarations that are accepted but inconsistent. They also
 * cover how text is parsed into integer, 16.16 fixed-point, pixel and colour values, and how point
 * and layer records are built against a given world. The last test checks the one-line description
 * of each parameter.
 */
#include "effect_host/host_error.h"
#include "effect_host/parameters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Brightloom::EffectHost {
namespace {

// Zeroing the whole record first makes every field a test leaves unset read as zero. The name has
// to fit the name array, terminator included, so the long-name case fills the array only after
// this call.
PF_ParamDef record(PF_ParamType type, const char* name) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = type;
    std::strcpy(def.name, name);
    return def;
}

// The choices pointer is stored exactly as passed, so it may be null or a buffer the caller later
// changes. The value given also becomes the default.
PF_ParamDef popup(const char* choices, short count, int value) {
    PF_ParamDef def = record(PF_Param_POPUP, "Popup");
    def.u.pd.u.namesptr = choices;
    def.u.pd.num_choices = count;
    def.u.pd.value = value;
    def.u.pd.dephault = static_cast<A_short>(value);
    return def;
}

// The valid range and the slider range are set equal, so slider(5, 1, 0) gives a reversed range in
// both.
PF_ParamDef slider(int min, int max, int value) {
    PF_ParamDef def = record(PF_Param_SLIDER, "Slider");
    def.u.sd.valid_min = def.u.sd.slider_min = min;
    def.u.sd.valid_max = def.u.sd.slider_max = max;
    def.u.sd.value = def.u.sd.dephault = value;
    return def;
}

// A fresh store already counts one parameter, so the first declared index is 1 and index 1 is
// refused until something is declared.
TEST(ParameterStore, StartsWithTheEffectsOwnLayerOnly) {
    ParameterStore store;
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(store.at(0).declared.param_type, PF_Param_LAYER);
    EXPECT_THROW(store.at(1), HostError);
}

TEST(ParameterStore, AppendsAndCopiesTheStringsItIsGiven) {
    ParameterStore store;
    std::vector<std::string> problems;
    char choices[] = "One|Two";
    // An index of -1 appends the parameter at the next free index, which is 1 here.
    EXPECT_EQ(store.declare(-1, popup(choices, 2, 1), problems), PF_Err_NONE);
    EXPECT_EQ(store.declare(2, slider(0, 10, 5), problems), PF_Err_NONE);  // the next index, given explicitly
    choices[0] = 'X';  // the effect's string changes; the host kept its own copy
    EXPECT_EQ(store.count(), 3);
    // The store kept its own copy of the choices, so the edit to the caller's buffer above leaves
    // this text unchanged.
    EXPECT_EQ(store.at(1).choices, "One|Two");
    EXPECT_EQ(store.at(2).value.u.sd.value, 5);
    EXPECT_TRUE(problems.empty());
}

TEST(ParameterStore, AnswersBadDeclarationsWithErrors) {
    ParameterStore store;
    std::vector<std::string> problems;
    // The next free index is 1, so index 5 is refused, and 99 is no parameter type. Neither
    // refusal adds a record, which is why the count stays 1.
    EXPECT_EQ(store.declare(5, slider(0, 1, 0), problems), PF_Err_INVALID_INDEX);
    EXPECT_EQ(store.declare(-1, record(99, "Odd"), problems), PF_Err_UNRECOGNIZED_PARAM_TYPE);
    EXPECT_EQ(store.count(), 1);
}

// Each declaration here still returns PF_Err_NONE; the inconsistency only shows up as a note in
// problems. For example, "A|B|C" declared with 2 choices lists 3.
TEST(ParameterStore, NotesInconsistentDeclarations) {
    struct Case {
        const char* what;
        PF_ParamDef def;
        const char* problem;
    };
    PF_ParamDef longName = slider(0, 1, 0);
    // Every byte of the name becomes 'a', so no terminating zero is left anywhere in the array.
    std::memset(longName.name, 'a', sizeof longName.name);
    PF_ParamDef reversed = slider(5, 1, 0);
    const Case cases[] = {
        {"choice count", popup("A|B|C", 2, 1), "declares 2 choices but lists 3"},
        {"popup value", popup("A|B", 2, 3), "outside its choices"},
        {"popup without choices", popup(nullptr, 2, 1), "without choices"},
        {"slider value", slider(0, 10, 11), "outside its valid range"},
        {"slider range", reversed, "range reversed"},
        {"name", longName, "name not terminated"},
    };
    for (const Case& c : cases) {
        // A fresh store and problem list for each case keep one case's notes out of the next.
        ParameterStore store;
        std::vector<std::string> problems;
        EXPECT_EQ(store.declare(-1, c.def, problems), PF_Err_NONE) << c.what;
        ASSERT_FALSE(problems.empty()) << c.what;
        // Only the first problem is checked, and only for the phrase it contains.
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << c.what << ": " << problems.front();
    }
}

// The default is pinned to min so that only the declared value, a double held against float
// bounds, decides whether a problem is noted.
PF_ParamDef floatSlider(float min, float max, double value) {
    PF_ParamDef def = record(PF_Param_FLOAT_SLIDER, "Float Slider");
    def.u.fs_d.valid_min = def.u.fs_d.slider_min = min;
    def.u.fs_d.valid_max = def.u.fs_d.slider_max = max;
    def.u.fs_d.value = value;
    def.u.fs_d.dephault = min;
    return def;
}

// A declared float value is held as a double against float bounds: the bound written as a decimal counts as
// within, anything beyond both the float and its decimal does not.
TEST(ParameterStore, ComparesADeclaredFloatValueAsItIsStored) {
    struct Case {
        PF_ParamDef def;
        bool within;
    };
    // -1e-300 is below the smallest float, so converting it to float gives -0.0f, which compares
    // equal to 0. Expecting it outside the range means the value is compared as the double it is
    // stored as.
    const Case cases[] = {
        {floatSlider(0.1f, 0.3f, 0.1), true},  // 0.1 lies just below 0.1f, and is what the effect wrote
        {floatSlider(0.1f, 0.3f, 0.3), true},  {floatSlider(0.1f, 0.3f, 0.0999999), false},
        {floatSlider(0, 100, 100.0), true},    {floatSlider(0, 100, 100.0000000001), false},
        {floatSlider(0, 100, -1e-300), false},
    };
    for (const Case& c : cases) {
        ParameterStore store;
        std::vector<std::string> problems;
        EXPECT_EQ(store.declare(-1, c.def, problems), PF_Err_NONE);
        // On failure the message prints the value and, if there is one, the first problem.
        EXPECT_EQ(problems.empty(), c.within) << c.def.u.fs_d.value << (problems.empty() ? "" : ": " + problems[0]);
    }
}

// The declarations take indexes 1 to 8 in the order written, and each setFromText call below
// addresses its parameter by that index.
TEST(ParameterStore, SetsValuesFromText) {
    ParameterStore store;
    std::vector<std::string> problems;
    store.declare(-1, popup("Stretch XY|Repeat XY", 2, 1), problems);
    store.declare(-1, slider(-2000, 2000, 0), problems);
    store.declare(-1, record(PF_Param_FLOAT_SLIDER, "Float"), problems);
    store.declare(-1, record(PF_Param_ANGLE, "Angle"), problems);
    store.declare(-1, record(PF_Param_CHECKBOX, "Check"), problems);
    store.declare(-1, record(PF_Param_POINT, "Point"), problems);
    store.declare(-1, record(PF_Param_COLOR, "Color"), problems);
    store.declare(-1, record(PF_Param_FIX_SLIDER, "Fixed"), problems);

    // A popup accepts either a choice's text or its number, counted from 1: "Repeat XY" is the
    // second choice, so the value becomes 2.
    store.setFromText(1, "Repeat XY");
    EXPECT_EQ(store.at(1).value.u.pd.value, 2);
    store.setFromText(1, "1");
    EXPECT_EQ(store.at(1).value.u.pd.value, 1);
    store.setFromText(2, "-12");
    EXPECT_EQ(store.at(2).value.u.sd.value, -12);
    store.setFromText(3, "2.5");
    EXPECT_EQ(store.at(3).value.u.fs_d.value, 2.5);
    // An angle is stored in 16.16 fixed point without wrapping, so 450 stays 450 << 16 rather than
    // becoming 90.
    store.setFromText(4, "450");
    EXPECT_EQ(store.at(4).value.u.ad.value, 450 << 16);
    store.setFromText(5, "on");
    EXPECT_EQ(store.at(5).value.u.bd.value, 1);
    // Each coordinate becomes 16.16 fixed point: 10.5 gives 10 * 65536 + 32768 = 688128, and -3
    // gives -196608.
    store.setFromText(6, "10.5,-3");
    EXPECT_EQ(store.at(6).value.u.td.x_value, 10 * 65536 + 32768);
    EXPECT_EQ(store.at(6).value.u.td.y_value, -3 * 65536);
    // The hex digits are read in PF_Pixel's field order, alpha first, so FF is alpha and 01, 02,
    // 03 are red, green and blue.
    store.setFromText(7, "#FF010203");
    EXPECT_EQ(store.at(7).value.u.cd.value, (PF_Pixel{255, 1, 2, 3}));
    // -1.5 in 16.16 fixed point is -1.5 * 65536 = -98304.
    store.setFromText(8, "-1.5");
    EXPECT_EQ(store.at(8).value.u.fd.value, -98304);
    // The library takes values outside the valid range, so that tests reach an effect's handling of them.
    store.setFromText(1, "5");
    EXPECT_EQ(store.at(1).value.u.pd.value, 5);
    store.setFromText(2, "99999");
    EXPECT_EQ(store.at(2).value.u.sd.value, 99999);

    // Each of these pairs is refused. "Tile" is not a choice, and a slider takes neither "1.5" nor
    // empty text. A point needs both coordinates, and 256 does not fit a colour byte. 1e9 * 65536
    // is past a 32-bit fixed value, and index 0 is the effect's own layer.
    for (const auto& [index, text] : std::vector<std::pair<int, std::string>>{
             {1, "Tile"}, {2, "1.5"}, {2, ""}, {3, "x"}, {5, "yes"}, {6, "1"}, {7, "1,2,3,256"}, {8, "1e9"}, {0, "1"}})
        EXPECT_THROW(store.setFromText(index, text), HostError) << index << " '" << text << "'";
}

// A point that was never set is read as its default per cent of the layer passed to record. With
// 50 and 25 on a 64 x 48 layer that gives 32 and 12 pixels; on 5 x 3 it gives 2.5 and 0.75, in
// 16.16 fixed point.
TEST(ParameterStore, APointNeverSetIsItsDefaultInPerCentOfTheLayer) {
    ParameterStore store;
    std::vector<std::string> problems;
    PF_ParamDef point = record(PF_Param_POINT, "Center");
    point.u.td.x_value = point.u.td.x_dephault = 50 << 16;
    point.u.td.y_value = point.u.td.y_dephault = 25 << 16;
    store.declare(-1, point, problems);

    const PF_PointDef centre = store.record(1, World(64, 48)).u.td;
    EXPECT_EQ(centre.x_value, 32 << 16);
    EXPECT_EQ(centre.y_value, 12 << 16);
    const PF_PointDef odd = store.record(1, World(5, 3)).u.td;
    EXPECT_EQ(odd.x_value, 5 << 15);      // 2.5 pixels
    EXPECT_EQ(odd.y_value, 3 << 14);      // 0.75 pixels
    EXPECT_EQ(odd.x_dephault, 50 << 16);  // the declaration itself stays in per cent

    // setPoint takes pixels, which are used without scaling by the layer's size.
    store.setPoint(1, 3, 4);
    const PF_PointDef set = store.record(1, World(64, 48)).u.td;
    EXPECT_EQ(set.x_value, 3 << 16);
    EXPECT_EQ(set.y_value, 4 << 16);
}

// Each typed setter checks the declared type first: the slider at 1 takes neither a popup value
// nor a layer, and index 0 is not settable.
TEST(ParameterStore, TypedSettersRefuseOtherTypes) {
    ParameterStore store;
    std::vector<std::string> problems;
    store.declare(-1, slider(0, 1, 0), problems);
    EXPECT_THROW(store.setPopup(1, 1), HostError);
    EXPECT_THROW(store.setLayer(1, nullptr), HostError);
    EXPECT_THROW(store.setLayer(0, nullptr), HostError);  // the effect's own layer comes from the host
}

// The layer record a parameter yields depends on its state. Left unset, it follows the declared
// default: NONE gives no data and width 0, while MYSELF gives the input passed to record. After
// setLayer it holds the given world, or nothing for null. setDefaultLayer returns it to its
// default, and setSelfLayer makes it the input whatever the default. None of these change the
// declared name or default.
TEST(ParameterStore, LayerRecordsCarryTheWorldTheyHold) {
    ParameterStore store;
    std::vector<std::string> problems;
    PF_ParamDef none = record(PF_Param_LAYER, "None");
    none.u.ld.dephault = PF_LayerDefault_NONE;
    PF_ParamDef myself = record(PF_Param_LAYER, "Myself");
    myself.u.ld.dephault = PF_LayerDefault_MYSELF;
    store.declare(-1, none, problems);
    store.declare(-1, myself, problems);
    World input(4, 3);
    // The third argument gives the world 40 row bytes, which the record below is expected to
    // carry.
    World other(7, 5, 40);

    EXPECT_EQ(store.record(0, input).u.ld.data, input.record().data);
    EXPECT_EQ(store.record(1, input).u.ld.data, nullptr);
    EXPECT_EQ(store.record(1, input).u.ld.width, 0);
    EXPECT_EQ(store.record(2, input).u.ld.data, input.record().data);
    EXPECT_EQ(store.record(2, input).u.ld.dephault, PF_LayerDefault_MYSELF);

    store.setLayer(1, &other);
    const PF_ParamDef given = store.record(1, input);
    EXPECT_EQ(given.u.ld.data, other.record().data);
    EXPECT_EQ(given.u.ld.width, 7);
    EXPECT_EQ(given.u.ld.rowbytes, 40);
    EXPECT_STREQ(given.name, "None");

    store.setLayer(2, nullptr);
    EXPECT_EQ(store.record(2, input).u.ld.data, nullptr);
    store.setDefaultLayer(2);
    EXPECT_EQ(store.record(2, input).u.ld.data, input.record().data);

    store.setSelfLayer(1);  // the effect's own layer, whatever the default
    EXPECT_EQ(store.record(1, input).u.ld.data, input.record().data);
    EXPECT_EQ(store.record(1, input).u.ld.dephault, PF_LayerDefault_NONE);
    EXPECT_THROW(store.setSelfLayer(0), HostError);
}

TEST(ParameterStore, DescribesParametersOnOneLine) {
    ParameterStore store;
    std::vector<std::string> problems;
    PF_ParamDef choice = popup("On Top|Behind", 2, 1);
    choice.flags = PF_ParamFlag_SUPERVISE;
    store.declare(-1, choice, problems);
    store.declare(-1, slider(-2000, 2000, 0), problems);
    // The line holds the index, the type name padded to a column, the quoted name and the value
    // and default. Type-specific detail follows, then any flags in hex, where 0x40 is the
    // SUPERVISE flag set above.
    EXPECT_EQ(describeParameter(store.at(1), 1),
              "  1  POPUP         \"Popup\"  value 1, default 1, 2 choices \"On Top|Behind\"  flags 0x40");
    EXPECT_EQ(describeParameter(store.at(2), 2),
              "  2  SLIDER        \"Slider\"  value 0, default 0, valid -2000..2000, slider -2000..2000");
}

}  // namespace
}  // namespace Brightloom::EffectHost
