// Each deliverable as the host finds it before calling anything: its property list, property by property and
// byte by byte (in the module and in the Windows resource script), the symbols it exports, and copies of it
// damaged where the system loader reads.
#include "effect_host/testing/pipl_bytes.h"
#include "tests/damaged_deliverable.h"
#include "tests/deliverable_checks.h"

#include <string>

namespace Brightloom::EffectHost {
namespace {

struct Module {
    const char* name;  // in test names
    const char* path;
    const char* piplResourceScript;
    Testing::EffectRegistration registration;
};

void PrintTo(const Module& module, std::ostream* out) { *out << module.name; }

// BL Glide Pack was written for the host's API 13.14, BL Mount Box for 13.15.
const Module kModules[] = {
    {"MountBox", BL_MOUNT_BOX_PATH, BL_MOUNT_BOX_PIPL_RC, {"BL Mount Box", "BL", 0x80001, "BL_Mount_Box"}},
    {"GlidePack",
     BL_GLIDE_PACK_PATH,
     BL_GLIDE_PACK_PIPL_RC,
     {"BL Glide Pack", "BL", 0x80001, "BL_Glide_Pack", 13u << 16 | 14u}},
};

class EffectModuleTest : public ::testing::TestWithParam<Module> {};

TEST_P(EffectModuleTest, PropertyListHoldsTheTwelvePropertiesInOrder) {
    const Testing::EffectRegistration& effect = GetParam().registration;
    const std::vector<ExpectedProperty> expected = {
        {"kind", PiplValueKind::FourCharCode, "eFKT", 0},
        {"name", PiplValueKind::PascalString, effect.name.c_str(), 0},
        {"catg", PiplValueKind::PascalString, effect.category.c_str(), 0},
        {"8664", PiplValueKind::CString, "EntryPointFunc", 0},
        {"ePVR", PiplValueKind::Version, "", 2u << 16},
        {"eSVR", PiplValueKind::Version, "", effect.apiVersion},
        {"eVER", PiplValueKind::Integer, "", effect.version},
        {"eINF", PiplValueKind::Integer, "", 0},
        {"eGLO", PiplValueKind::Integer, "", 0},
        {"eGL2", PiplValueKind::Integer, "", 0},
        {"aeFL", PiplValueKind::Integer, "", 8},
        {"eMNA", PiplValueKind::PascalString, effect.matchName.c_str(), 0},
    };
    expectPropertyList(Deliverable::load(GetParam().path)->pipl(), expected);
}

// The bytes laid out by hand, independently of the build's generator.
TEST_P(EffectModuleTest, PropertyListBytesFollowTheHostsLayout) {
    const auto section = ElfFile::read(GetParam().path).section(".pipl");
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(*section, Testing::effectPiplBytes(GetParam().registration));
    // Spot checks against the layout itself: vendor '8BIM' stored as 4D 49 42 38, key 'kind' as 64 6E 69 6B.
    ASSERT_GE(section->size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(section->begin() + 8, section->begin() + 16),
              (std::vector<std::uint8_t>{0x4D, 0x49, 0x42, 0x38, 0x64, 0x6E, 0x69, 0x6B}));
}

TEST_P(EffectModuleTest, WindowsResourceScriptCarriesTheSameBytes) {
    const auto script = Testing::readTextFile(GetParam().piplResourceScript);
    ASSERT_TRUE(script.has_value()) << GetParam().piplResourceScript;
    const auto bytes = Testing::resourceScriptPiplBytes(*script);
    ASSERT_TRUE(bytes.has_value()) << "no complete 16000 PIPL block in\n" << *script;
    EXPECT_EQ(*bytes, Testing::effectPiplBytes(GetParam().registration));
}

TEST_P(EffectModuleTest, ExportsOnlyTheEntryPoint) {
    EXPECT_EQ(definedDynamicSymbols(GetParam().path), std::vector<std::string>{"EntryPointFunc"});
}

TEST_P(EffectModuleTest, ACopyDamagedWhereTheSystemLoaderReadsIsRefusedWithOneSentence) {
    expectDamagedCopiesRefused(GetParam().path, EFFECT_HOST_PROGRAM);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, EffectModuleTest, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<Module>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Brightloom::EffectHost
