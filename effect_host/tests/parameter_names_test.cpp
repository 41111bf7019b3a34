// How the command line finds parameters by name: "Group/Name", a bare name no other parameter has, a
// shared bare name refused with the choices.
#include "effect_host/parameter_names.h"
#include "effect_host/testing/host_error_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Brightloom::EffectHost {
namespace {

// Zeroing the record first sets every field not given here to zero and ends the name within its
// array. Each declare with -1 takes the next index, as the index list below shows. ASSERT_EQ
// returns only from this helper, so a refused declaration fails the test without stopping it.
void declare(ParameterStore& store, PF_ParamType type, const char* name) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = type;
    std::strcpy(def.name, name);
    std::vector<std::string> problems;
    ASSERT_EQ(store.declare(-1, def, problems), PF_Err_NONE);
}

// 1 Amount, 2 [Margin: 3 Top, 4 Amount], 6 [Content Inset: 7 Top, 8 [Inner: 9 Top]], 12 Progress, 13 unnamed.
ParameterStore groupedStore() {
    ParameterStore store;
    declare(store, PF_Param_SLIDER, "Amount");
    declare(store, PF_Param_GROUP_START, "Margin");
    declare(store, PF_Param_SLIDER, "Top");
    declare(store, PF_Param_SLIDER, "Amount");
    // The group ends take indices 5, 10 and 11, which is why Progress is 12 and the unnamed slider
    // is 13.
    declare(store, PF_Param_GROUP_END, "");
    declare(store, PF_Param_GROUP_START, "Content Inset");
    declare(store, PF_Param_SLIDER, "Top");
    declare(store, PF_Param_GROUP_START, "Inner");
    declare(store, PF_Param_SLIDER, "Top");
    declare(store, PF_Param_GROUP_END, "");
    declare(store, PF_Param_GROUP_END, "");
    declare(store, PF_Param_FLOAT_SLIDER, "Progress");
    declare(store, PF_Param_SLIDER, "");
    return store;
}

// Returns the message of the error that find raises for the text, as collected by
// Testing::hostErrorOf.
std::string refusal(const ParameterNames& names, const std::string& text) {
    return Testing::hostErrorOf([&] { names.find(text); });
}

TEST(ParameterNames, FindsByIndexFullNameAndUniqueTail) {
    const ParameterStore store = groupedStore();
    const ParameterNames names(store);
    // Digits, with an optional '+', are read as an index. Letter case is ignored. A full path such
    // as "Content Inset/Top" picks that group's own parameter even when a nested group holds one
    // of the same name. A tail must start after a '/', so "Inner/Top" reaches 9.
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"12", 12},
        {"+3", 3},
        {"Progress", 12},
        {"progress", 12},  // any letter case where it tells no two parameters apart
        {"Margin/Top", 3},
        {"MARGIN/top", 3},
        {"Content Inset/Top", 7},  // not the "Top" of the group inside it
        {"Inner/Top", 9},
        {"Content Inset/Inner/Top", 9},
        {"Amount", 1},  // the full name of the ungrouped one wins over the tail of "Margin/Amount"
        {"Margin/Amount", 4},
    };
    for (const auto& [text, index] : cases)
        EXPECT_EQ(names.find(text), index) << text;
}

TEST(ParameterNames, RefusesWithASentenceThatSaysWhatToWrite) {
    const ParameterStore store = groupedStore();
    const ParameterNames names(store);
    // Each expected sentence only has to appear within the message. A shared tail lists every
    // match with its index. A group name points to the form Group/<name>, using the group's full
    // path. An index outside 0 to 13, whether negative or too big for any integer, is refused as a
    // number rather than as a name.
    const std::pair<const char*, const char*> cases[] = {
        {"Top",
         "'Top' names more than one parameter: Margin/Top (3), Content Inset/Top (7) and "
         "Content Inset/Inner/Top (9); write it with its group, as 'Margin/Top', or by its index"},
        {"Margin", "'Margin' is a group, not a parameter; give one of its parameters, as 'Margin/<name>'"},
        {"inner", "'inner' is a group, not a parameter; give one of its parameters, as 'Content Inset/Inner/<name>'"},
        {"op", "the effect has no parameter named 'op'"},  // a tail counts only at a '/'
        {"Nothing", "the effect has no parameter named 'Nothing' (effect_host info lists the names)"},
        {"14", "the effect has no parameter 14 (its parameters are 0 to 13)"},
        {"-1", "the effect has no parameter -1"},
        {"99999999999999999999", "the effect has no parameter 99999999999999999999"},
    };
    // refusal runs a second time only to put the whole message into a failure report.
    for (const auto& [text, sentence] : cases)
        EXPECT_NE(refusal(names, text).find(sentence), std::string::npos) << text << ": " << refusal(names, text);
}

TEST(ParameterNames, LetterCaseSeparatesNamesThatDifferOnlyInIt) {
    ParameterStore store;
    declare(store, PF_Param_SLIDER, "Gain");
    declare(store, PF_Param_SLIDER, "gain");
    const ParameterNames names(store);
    // An exact match of letter case wins, so each spelling finds its own slider. "GAIN" matches
    // both only when case is ignored, so it is refused with both listed.
    EXPECT_EQ(names.find("Gain"), 1);
    EXPECT_EQ(names.find("gain"), 2);
    EXPECT_NE(refusal(names, "GAIN").find("names more than one parameter: Gain (1) and gain (2)"), std::string::npos);
}

TEST(ParameterNames, ShowsTheShortestNameThatFindsEachParameter) {
    const ParameterStore store = groupedStore();
    const ParameterNames names(store);
    const std::pair<int, const char*> cases[] = {
        {0, ""},          {1, "Amount"},    {2, ""},  {3, "Margin/Top"}, {4, "Margin/Amount"}, {7, "Content Inset/Top"},
        {9, "Inner/Top"}, {12, "Progress"}, {13, ""},
    };
    // An empty shortest name marks a parameter that no text name can reach: index 0, the group
    // start 2 and the unnamed slider 13. Every name that is returned must lead find back to the
    // same index.
    for (const auto& [index, name] : cases) {
        EXPECT_EQ(names.shortestName(index), name) << index;
        if (*name) {
            EXPECT_EQ(names.find(name), index) << name;
        }
    }
    EXPECT_EQ(names.fullName(9), "Content Inset/Inner/Top");
    // label gives the shortest name rather than the full path, and falls back to "parameter N"
    // when there is none.
    EXPECT_EQ(names.label(9), "Inner/Top");
    EXPECT_EQ(names.label(13), "parameter 13");
}

}  // namespace
}  // namespace Brightloom::EffectHost
