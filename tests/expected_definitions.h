// Parameter definitions as the host should receive them, built field by field from a zeroed record, and the
// check of what the effect added against them: every byte, the strings the records point at as text.
#pragma once

#include <host_api/effect_api.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace effect_test {

struct ExpectedDefinition {
    PF_ParamDef def;
    std::string text;  // popup choices or checkbox label
};

inline ExpectedDefinition expectedBase(int id, PF_ParamType type, const char* name) {
    ExpectedDefinition e;
    std::memset(&e.def, 0, sizeof e.def);
    e.def.uu.id = id;
    e.def.param_type = type;
    std::strcpy(e.def.name, name);
    return e;
}

inline void expectDefinitions(const std::vector<PF_ParamDef>& added, const std::vector<ExpectedDefinition>& expected) {
    ASSERT_EQ(added.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        PF_ParamDef actual = added[i];
        const ExpectedDefinition& e = expected[i];
        SCOPED_TRACE(std::to_string(i + 1) + " " + e.def.name);
        EXPECT_STREQ(actual.name, e.def.name);
        EXPECT_EQ(actual.param_type, e.def.param_type);
        // The pointed-at strings are compared as text, then left out of the byte comparison.
        const A_char** text = actual.param_type == PF_Param_POPUP      ? &actual.u.pd.u.namesptr
                              : actual.param_type == PF_Param_CHECKBOX ? &actual.u.bd.u.nameptr
                                                                       : nullptr;
        if (text) {
            ASSERT_NE(*text, nullptr);
            EXPECT_EQ(std::string(*text), e.text);
            *text = nullptr;
        }
        EXPECT_EQ(std::memcmp(&actual, &e.def, sizeof actual), 0) << "a field differs from the table";
    }
}

}  // namespace effect_test
