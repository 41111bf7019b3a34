// BLGlidePack.so as the host finds it before calling anything: its property list and its exports.
#include "effect_host/testing/pipl_bytes.h"
#include "tests/damaged_deliverable.h"
#include "tests/deliverable_checks.h"

namespace Brightloom::EffectHost {
namespace {

using Testing::PiplBytes;

// The registration table of BL Glide Pack, in order; it was written for the host's API 13.14.
const std::vector<ExpectedProperty> kExpected = {
    {"kind", PiplValueKind::FourCharCode, "eFKT", 0},
    {"name", PiplValueKind::PascalString, "BL Glide Pack", 0},
    {"catg", PiplValueKind::PascalString, "BL", 0},
    {"8664", PiplValueKind::CString, "EntryPointFunc", 0},
    {"ePVR", PiplValueKind::Version, "", 2u << 16},
    {"eSVR", PiplValueKind::Version, "", 13u << 16 | 14u},
    {"eVER", PiplValueKind::Integer, "", 0x80001},
    {"eINF", PiplValueKind::Integer, "", 0},
    {"eGLO", PiplValueKind::Integer, "", 0},
    {"eGL2", PiplValueKind::Integer, "", 0},
    {"aeFL", PiplValueKind::Integer, "", 8},
    {"eMNA", PiplValueKind::PascalString, "BL_Glide_Pack", 0},
};

TEST(GlidePackModule, PropertyListHoldsTheTwelvePropertiesInOrder) {
    expectPropertyList(Deliverable::load(BL_GLIDE_PACK_PATH)->pipl(), kExpected);
}

// The same list laid out byte by byte by hand, independently of the build's generator.
std::vector<std::uint8_t> expectedBytes() {
    // A header of two 32-bit words, the second being the count of properties that follow: 12,
    // matching kExpected.
    PiplBytes list;
    list.u32(0).u32(12);
    list.property("kind", PiplBytes::codeData("eFKT"));
    list.property("name", PiplBytes::pascal("BL Glide Pack"));
    list.property("catg", PiplBytes::pascal("BL"));
    list.property("8664", PiplBytes::cString("EntryPointFunc"));
    // The versions pack the major number into the high 16 bits and the minor into the low 16. For
    // example, 13 << 16 | 14 is 851982, which the info command prints as 13.14.
    list.property("ePVR", PiplBytes::le32(2u << 16));
    list.property("eSVR", PiplBytes::le32(13u << 16 | 14u));
    // The same value that GLOBAL_SETUP reports as my_version in the program test.
    list.property("eVER", PiplBytes::le32(0x80001));
    list.property("eINF", PiplBytes::le32(0));
    list.property("eGLO", PiplBytes::le32(0));
    list.property("eGL2", PiplBytes::le32(0));
    list.property("aeFL", PiplBytes::le32(8));
    list.property("eMNA", PiplBytes::pascal("BL_Glide_Pack"));
    return list.bytes;
}

TEST(GlidePackModule, PropertyListBytesFollowTheHostsLayout) {
    // The deliverable's ".pipl" ELF section. It has no value when the section is absent, and the
    // test then stops before comparing bytes.
    const auto section = ElfFile::read(BL_GLIDE_PACK_PATH).section(".pipl");
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(*section, expectedBytes());
}

TEST(GlidePackModule, WindowsResourceScriptCarriesTheSameBytes) {
    const auto script = Testing::readTextFile(BL_GLIDE_PACK_PIPL_RC);
    ASSERT_TRUE(script.has_value()) << BL_GLIDE_PACK_PIPL_RC;
    // Extracts the bytes of the PIPL resource with id 16000 from the script text. It has no value
    // when no complete block is found, so the Linux section and the Windows script must both equal
    // the one hand-built list.
    const auto bytes = Testing::resourceScriptPiplBytes(*script);
    ASSERT_TRUE(bytes.has_value()) << "no complete 16000 PIPL block in\n" << *script;
    EXPECT_EQ(*bytes, expectedBytes());
}

TEST(GlidePackModule, ExportsOnlyTheEntryPoint) {
    // The exact list: any further defined dynamic symbol, or a different name, fails.
    EXPECT_EQ(definedDynamicSymbols(BL_GLIDE_PACK_PATH), std::vector<std::string>{"EntryPointFunc"});
}

TEST(GlidePackModule, ACopyDamagedWhereTheSystemLoaderReadsIsRefusedWithOneSentence) {
    expectDamagedCopiesRefused(BL_GLIDE_PACK_PATH, EFFECT_HOST_PROGRAM);
}

}  // namespace
}  // namespace Brightloom::EffectHost
