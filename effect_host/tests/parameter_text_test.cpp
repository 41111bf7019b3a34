// Parameter values from the command line's text: each kind's forms, the 16.16 rounding, and the refusal of
// values outside the valid range or choices, with a sentence that names them.
#include "effect_host/fixed_point.h"
#include "effect_host/parameter_text.h"
#include "effect_host/testing/host_error_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace Brightloom::EffectHost {
namespace {

// Indices follow the declaration order in storeOfEveryKind, where the first declared parameter
// takes index 1. kGroup is the group start declared last.
enum Index {
    kScaleType = 1,
    kTop,
    kProgress,
    kWigglePosition,
    kFixed,
    kRotation,
    kUniform,
    kTint,
    kCenter,
    kTarget,
    kGroup
};

// Zeroed so that ranges, defaults and flags a caller does not set are zero. The name must fit in
// the record's name array.
PF_ParamDef named(PF_ParamType type, const char* name) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = type;
    std::strcpy(def.name, name);
    return def;
}

// One parameter of each kind, with the settings of the two effects' own.
ParameterStore storeOfEveryKind() {
    // problems collects every refusal from declare. The final check expects none, so each setting
    // here is one the store accepts.
    ParameterStore store;
    std::vector<std::string> problems;
    PF_ParamDef def = named(PF_Param_POPUP, "Scale Type");
    // Choices are named by a '|'-separated list and numbered from 1, so value 1 is "Stretch XY".
    def.u.pd.num_choices = 2;
    def.u.pd.value = def.u.pd.dephault = 1;
    def.u.pd.u.namesptr = "Stretch XY|Repeat XY";
    store.declare(-1, def, problems);
    def = named(PF_Param_SLIDER, "Top");
    def.u.sd.valid_min = -2000;
    def.u.sd.valid_max = 2000;
    store.declare(-1, def, problems);
    def = named(PF_Param_FLOAT_SLIDER, "Progress");
    def.u.fs_d.valid_max = 100;
    // The percent flag changes only the wording, "(per cent)". The value is still stored and read
    // as 0 to 100.
    def.u.fs_d.display_flags = PF_ValueDisplayFlag_PERCENT;
    store.declare(-1, def, problems);
    def = named(PF_Param_FLOAT_SLIDER, "Wiggle Position");
    def.u.fs_d.valid_max = 1000;
    store.declare(-1, def, problems);
    def = named(PF_Param_FIX_SLIDER, "Fixed");
    // 10 << 16 is 10.0 in 16.16 fixed point, the fixed slider's upper bound.
    def.u.fd.valid_max = 10 << 16;
    store.declare(-1, def, problems);
    store.declare(-1, named(PF_Param_ANGLE, "Rotation"), problems);
    store.declare(-1, named(PF_Param_CHECKBOX, "Uniform"), problems);
    def = named(PF_Param_COLOR, "Tint");
    // PF_Pixel holds alpha, red, green and blue in that order, so this default is written
    // "#FFFF0064".
    def.u.cd.value = def.u.cd.dephault = PF_Pixel{255, 255, 0, 100};
    store.declare(-1, def, problems);
    def = named(PF_Param_POINT, "Center");
    // 50 << 16 for both coordinates, which defaultText describes as 50 %, 50 % of the layer.
    def.u.td.x_value = def.u.td.x_dephault = def.u.td.y_value = def.u.td.y_dephault = 50 << 16;
    store.declare(-1, def, problems);
    def = named(PF_Param_LAYER, "Target");
    def.u.ld.dephault = PF_LayerDefault_MYSELF;
    store.declare(-1, def, problems);
    store.declare(-1, named(PF_Param_GROUP_START, "Group"), problems);
    EXPECT_TRUE(problems.empty());
    return store;
}

// Returns the live record's value union, read after setValueFromText has changed it.
const PF_ParamDefUnion& value(const ParameterStore& store, int index) { return store.at(index).value.u; }

// Passes the declared name, so the refusal sentence begins with it, as in "Top takes a whole
// number".
std::string refusal(ParameterStore& store, int index, const std::string& text, ValueRange range) {
    return Testing::hostErrorOf([&] { setValueFromText(store, index, text, range, store.at(index).declared.name); });
}

TEST(ParameterText, ConvertsEachKindsForms) {
    struct Case {
        int index;
        const char* text;
        std::function<bool(const PF_ParamDefUnion&)> holds;
    };
    // Worked fixed-point values: 2.5 is 163840, or 5 << 15. 0.00001 times 65536 is 0.65536, which
    // rounds to 1, and -90.5 is -(181 << 15). 0.00000762939453125 is exactly half of 1/65536 and
    // rounds away from zero. 32767.99998 times 65536 is 2147483646.68928, which rounds to INT_MAX.
    // Colours take an optional '#' and any letter case, and six digits give alpha 255.
    const Case cases[] = {
        {kScaleType, "Repeat XY", [](auto& u) { return u.pd.value == 2; }},
        {kScaleType, "stretch xy", [](auto& u) { return u.pd.value == 1; }},
        {kScaleType, "2", [](auto& u) { return u.pd.value == 2; }},
        {kTop, "-2000", [](auto& u) { return u.sd.value == -2000; }},
        {kTop, "+2000", [](auto& u) { return u.sd.value == 2000; }},
        {kProgress, "50", [](auto& u) { return u.fs_d.value == 50.0; }},  // the number shown, not 0.5
        {kProgress, "12.25", [](auto& u) { return u.fs_d.value == 12.25; }},
        {kWigglePosition, "1000", [](auto& u) { return u.fs_d.value == 1000.0; }},
        {kFixed, "2.5", [](auto& u) { return u.fd.value == 5 << 15; }},
        {kFixed, "0.00001", [](auto& u) { return u.fd.value == 1; }},         // 0.65536 / 65536 rounds up
        {kRotation, "450", [](auto& u) { return u.ad.value == 450 << 16; }},  // not reduced to a turn
        {kRotation, "-90.5", [](auto& u) { return u.ad.value == -(181 << 15); }},
        {kRotation, "0.00000762939453125", [](auto& u) { return u.ad.value == 1; }},  // half: away from 0
        {kRotation, "-0.00000762939453125", [](auto& u) { return u.ad.value == -1; }},
        {kRotation, "0.0000076", [](auto& u) { return u.ad.value == 0; }},  // below half
        {kRotation, "32767.99998", [](auto& u) { return u.ad.value == INT_MAX; }},
        {kRotation, "-32768", [](auto& u) { return u.ad.value == INT_MIN; }},
        {kUniform, "on", [](auto& u) { return u.bd.value == 1; }},
        {kUniform, "OFF", [](auto& u) { return u.bd.value == 0; }},
        {kUniform, "1", [](auto& u) { return u.bd.value == 1; }},
        {kUniform, "0", [](auto& u) { return u.bd.value == 0; }},
        {kTint, "#80FF0064",
         [](auto& u) {
             return u.cd.value == PF_Pixel{0x80, 0xFF, 0x00, 0x64};
         }},
        {kTint, "ff0064",
         [](auto& u) {
             return u.cd.value == PF_Pixel{255, 255, 0, 100};
         }},
        {kTint, "#0a0B0c",
         [](auto& u) {
             return u.cd.value == PF_Pixel{255, 10, 11, 12};
         }},
        {kCenter, "10.5,-3", [](auto& u) { return u.td.x_value == (21 << 15) && u.td.y_value == -(3 << 16); }},
        {kCenter, "0.00001,1e2", [](auto& u) { return u.td.x_value == 1 && u.td.y_value == 100 << 16; }},
    };
    for (const Case& c : cases) {
        // A fresh store per case keeps an earlier case's value from meeting a later one.
        ParameterStore store = storeOfEveryKind();
        ASSERT_NO_THROW(setValueFromText(store, c.index, c.text, ValueRange::Valid, "p")) << c.text;
        EXPECT_TRUE(c.holds(value(store, c.index))) << c.index << " '" << c.text << "'";
    }
}

TEST(ParameterText, PointsAreScaledForTheDownsampleBeforeRounding) {
    ParameterStore store = storeOfEveryKind();
    // The last argument scales point coordinates before rounding. 101 times 0.5 is 50.5, stored as
    // 101 << 15. 50.00001 times 0.5 is 25.000005, which is 1638400.33 in 16.16 and rounds to 25 <<
    // 16.
    setValueFromText(store, kCenter, "101,50.00001", ValueRange::Valid, "Center", 0.5);
    EXPECT_EQ(value(store, kCenter).td.x_value, 101 << 15);  // 50.5 pixels
    EXPECT_EQ(value(store, kCenter).td.y_value, 25 << 16);   // 25.000005 rounds to 25
}

TEST(ParameterText, RefusesValuesOutsideTheValidRangeOrChoicesNamingThem) {
    // Refused here are values just past a bound, text of the wrong shape, and a point beyond the
    // 16.16 range such as 40000. Layers and group starts take no text at all.
    const std::tuple<int, const char*, const char*> cases[] = {
        {kScaleType, "0", "Scale Type is one of \"Stretch XY\" (1) or \"Repeat XY\" (2), not '0'"},
        {kScaleType, "3", "not '3'"},
        {kScaleType, "Tile", "not 'Tile'"},
        {kTop, "2001", "Top takes a whole number from -2000 to 2000, not '2001'"},
        {kTop, "-2001", "from -2000 to 2000, not '-2001'"},
        {kTop, "1.5", "not '1.5'"},
        {kTop, "4294967296", "not '4294967296'"},  // would wrap to 0 in 32 bits
        {kTop, "99999999999999999999", "not '99999999999999999999'"},
        {kProgress, "100.5", "Progress takes a number from 0 to 100 (per cent), not '100.5'"},
        {kProgress, "-1", "not '-1'"},
        {kProgress, "nan", "not 'nan'"},
        {kProgress, "1e400", "not '1e400'"},
        {kWigglePosition, "1001", "Wiggle Position takes a number from 0 to 1000, not '1001'"},
        {kFixed, "10.0001", "Fixed takes a number from 0 to 10, not '10.0001'"},
        {kRotation, "32768", "Rotation takes degrees from -32768 to 32767.99998, not '32768'"},
        {kRotation, "90deg", "not '90deg'"},
        {kUniform, "yes", "Uniform takes on or off (or 1 or 0), not 'yes'"},
        {kTint, "red", "Tint takes a colour in hex, #RRGGBB or #AARRGGBB, not 'red'"},
        {kTint, "#12345", "not '#12345'"},
        {kTint, "#GG0000", "not '#GG0000'"},
        {kTint, "0x123456", "not '0x123456'"},
        {kTint, "255,1,2,3", "not '255,1,2,3'"},
        {kCenter, "1", "Center takes a point X,Y in pixels, each from -32768 to 32767.99998, not '1'"},
        {kCenter, "1,2,3", "not '1,2,3'"},
        {kCenter, "40000,0", "not '40000,0'"},
        {kTarget, "a.png", "Target is a layer and takes no value from text"},
        {kGroup, "1", "Group is a group start and takes no value from text"},
    };
    for (const auto& [index, text, sentence] : cases) {
        ParameterStore store = storeOfEveryKind();
        const PF_ParamDef before = store.at(index).value;
        const std::string message = refusal(store, index, text, ValueRange::Valid);
        EXPECT_NE(message.find(sentence), std::string::npos) << text << ": " << message;
        // The record is compared byte by byte with the copy taken before the call, so a refusal
        // must leave it exactly as it was.
        EXPECT_EQ(std::memcmp(&store.at(index).value, &before, sizeof before), 0) << text << ": value changed";
    }
}

TEST(ParameterText, FloatRangesAreComparedAtTheirOwnPrecision) {
    ParameterStore store;
    std::vector<std::string> problems;
    PF_ParamDef def = named(PF_Param_FLOAT_SLIDER, "Tenths");
    def.u.fs_d.valid_min = 0.1f;  // a little above 0.1
    def.u.fs_d.valid_max = 0.3f;  // a little above 0.3
    store.declare(-1, def, problems);
    // The text "0.1" is a double just below the bound 0.1f, yet it is taken because the value is
    // compared with the bounds at float precision, as the test's name says. "0.30001" and
    // "0.09999" stay outside even then.
    for (const char* text : {"0.1", "0.3", "0.2"})
        EXPECT_NO_THROW(setValueFromText(store, 1, text, ValueRange::Valid, "Tenths")) << text;
    // The stored value is the double 0.2, not 0.2 rounded through float.
    EXPECT_EQ(value(store, 1).fs_d.value, 0.2);
    EXPECT_NE(
        refusal(store, 1, "0.30001", ValueRange::Valid).find("Tenths takes a number from 0.1 to 0.3, not '0.30001'"),
        std::string::npos);
    EXPECT_NE(refusal(store, 1, "0.09999", ValueRange::Valid).find("not '0.09999'"), std::string::npos);
}

// The range holds the value as the record will store it, rounded to its own precision: a float slider's
// double, a fixed slider's 16.16. Text that rounds to a stored value beyond a bound is refused; text that
// rounds onto the bound is taken, and the bound is what the effect reads.
TEST(ParameterText, RangesHoldTheValueAsItIsStored) {
    constexpr double kAbove = std::numeric_limits<double>::quiet_NaN();  // refused: nothing is stored
    struct Case {
        int index;
        const char* text;
        double stored;  // as the effect reads it: the float slider's value, the fixed slider's / 65536
    };
    const Case cases[] = {
        // "Progress", 0 to 100.
        {kProgress, "100", 100.0},
        {kProgress, "100.0000000001", kAbove},        // a double above 100
        {kProgress, "100.00000000000000001", 100.0},  // rounds to the double 100
        {kProgress, "-0.0000000001", kAbove},
        {kProgress, "-1e-400", 0.0},  // below the smallest double: 0
        // "Fixed", 0 to 10.
        {kFixed, "10", 10.0},
        {kFixed, "10.0000076", 10.0},              // 0.498 of 1/65536 above: rounds to 10
        {kFixed, "10.00000762939453125", kAbove},  // half of 1/65536 above: rounds away, to 10 + 1/65536
        {kFixed, "-0.0000076", 0.0},
        {kFixed, "-0.00000763", kAbove},
    };
    // A NaN in stored marks text that must be refused. Otherwise the value as the effect reads it
    // is compared exactly. For Fixed, -0.00000763 is 0.50003 of a step below 0, so it rounds away
    // from zero to -1, past the bound.
    for (const Case& c : cases) {
        ParameterStore store = storeOfEveryKind();
        if (std::isnan(c.stored)) {
            EXPECT_FALSE(refusal(store, c.index, c.text, ValueRange::Valid).empty()) << c.text << " was taken";
            continue;
        }
        ASSERT_NO_THROW(setValueFromText(store, c.index, c.text, ValueRange::Valid, "p")) << c.text;
        // fromFixedPoint turns the 16.16 value back into a double, so both kinds compare against
        // the same column.
        const double stored =
            c.index == kFixed ? fromFixedPoint(value(store, c.index).fd.value) : value(store, c.index).fs_d.value;
        EXPECT_EQ(stored, c.stored) << c.text;
    }
}

TEST(ParameterText, AnyRangeTakesOddValuesOfTheRightKind) {
    // With ValueRange::Any the declared bounds and choice count are ignored: 7 is taken for a
    // two-choice popup, and -150 for a 0 to 100 slider.
    ParameterStore store = storeOfEveryKind();
    setValueFromText(store, kScaleType, "7", ValueRange::Any, "p");
    EXPECT_EQ(value(store, kScaleType).pd.value, 7);
    setValueFromText(store, kTop, "99999", ValueRange::Any, "p");
    EXPECT_EQ(value(store, kTop).sd.value, 99999);
    setValueFromText(store, kProgress, "-150", ValueRange::Any, "p");
    EXPECT_EQ(value(store, kProgress).fs_d.value, -150.0);
    setValueFromText(store, kFixed, "-20", ValueRange::Any, "p");
    EXPECT_EQ(value(store, kFixed).fd.value, -(20 << 16));

    // The type's own limits still hold, so a slider refuses a value outside 32 bits. A popup still
    // needs a number or a choice name.
    EXPECT_NE(refusal(store, kTop, "4294967296", ValueRange::Any).find("from -2147483648 to 2147483647"),
              std::string::npos);
    EXPECT_NE(refusal(store, kScaleType, "Tile", ValueRange::Any).find("takes a choice's name or number"),
              std::string::npos);
}

TEST(ParameterText, DescribesWhatEachKindTakesAndItsDefault) {
    const ParameterStore store = storeOfEveryKind();
    // The columns are the kind name, the accepted-text description used in refusals, and the
    // default as text. The popup default names the choice rather than its number.
    const std::tuple<int, const char*, const char*, const char*> cases[] = {
        {kScaleType, "popup", "\"Stretch XY\" (1) or \"Repeat XY\" (2)", "Stretch XY"},
        {kTop, "slider", "a whole number from -2000 to 2000", "0"},
        {kProgress, "float slider", "a number from 0 to 100 (per cent)", "0"},
        {kWigglePosition, "float slider", "a number from 0 to 1000", "0"},
        {kFixed, "fixed slider", "a number from 0 to 10", "0"},
        {kRotation, "angle", "degrees from -32768 to 32767.99998", "0"},
        {kUniform, "checkbox", "on or off (or 1 or 0)", "off"},
        {kTint, "colour", "a colour in hex, #RRGGBB or #AARRGGBB", "#FFFF0064"},
        {kCenter, "point", "a point X,Y in pixels, each from -32768 to 32767.99998", "50 %, 50 % of the layer"},
        {kTarget, "layer", "a PNG file, none or self", "self"},
    };
    for (const auto& [index, kind, accepted, dephault] : cases) {
        const Parameter& parameter = store.at(index);
        EXPECT_STREQ(kindName(parameter.declared.param_type), kind) << index;
        EXPECT_EQ(acceptedText(parameter), accepted) << index;
        EXPECT_EQ(defaultText(parameter), dephault) << index;
    }
}

TEST(ParameterText, FormatsDecimalsToFivePlaces) {
    // Five places round away float noise, so 0.05f prints as 0.05. 1e-7 and -1e-7 round to "0"
    // with no sign, and trailing zeros are dropped.
    const std::pair<double, const char*> cases[] = {
        {0.05f, "0.05"}, {-400.0, "-400"}, {kFixedMax, "32767.99998"}, {1e-7, "0"}, {-1e-7, "0"}, {2.5, "2.5"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(formatDecimal(number), text) << number;
}

TEST(FixedPoint, RoundsToTheNearest65536thAndRefusesWhatDoesNotFit) {
    // One is 65536 steps. Half a step rounds away from zero, and 0.49 of a step rounds to 0.
    EXPECT_EQ(toFixedPoint(1.0), 65536);
    EXPECT_EQ(toFixedPoint(0.5 / 65536), 1);
    EXPECT_EQ(toFixedPoint(-0.5 / 65536), -1);
    EXPECT_EQ(toFixedPoint(0.49 / 65536), 0);
    EXPECT_EQ(toFixedPoint(kFixedMax), INT_MAX);
    EXPECT_EQ(toFixedPoint(kFixedMin), INT_MIN);
    // 32768 times 65536 is 2^31, one past INT_MAX, and -32768.00001 rounds to one below INT_MIN.
    // Both return no value, as does NaN.
    EXPECT_EQ(toFixedPoint(32768.0), std::nullopt);
    EXPECT_EQ(toFixedPoint(-32768.00001), std::nullopt);
    EXPECT_EQ(toFixedPoint(std::nan("")), std::nullopt);
}

}  // namespace
}  // namespace Brightloom::EffectHost
