// BLMountBox.so as the host finds it before calling anything: its property list and its exports.
#include "effect_host/deliverable.h"
#include "effect_host/elf_file.h"
#include "effect_host/pipl.h"
#include "effect_host/testing/pipl_bytes.h"
#include "tests/damaged_deliverable.h"

#include <gtest/gtest.h>

#include <iterator>

namespace Brightloom::EffectHost {
namespace {

// One expected property. Every row is checked for both its text and its number, so a kind that
// carries no text gives "" and a kind that carries no number gives 0.
struct ExpectedProperty {
    const char* key;
    PiplValueKind kind;
    const char* text;
    std::uint32_t number;
};

// The registration table of BL Mount Box, in order.
const ExpectedProperty kExpected[] = {
    {"kind", PiplValueKind::FourCharCode, "eFKT", 0},
    {"name", PiplValueKind::PascalString, "BL Mount Box", 0},
    {"catg", PiplValueKind::PascalString, "BL", 0},
    {"8664", PiplValueKind::CString, "EntryPointFunc", 0},
    {"ePVR", PiplValueKind::Version, "", 2u << 16},
    {"eSVR", PiplValueKind::Version, "", 13u << 16 | 15u},
    {"eVER", PiplValueKind::Integer, "", 0x80001},
    {"eINF", PiplValueKind::Integer, "", 0},
    {"eGLO", PiplValueKind::Integer, "", 0},
    {"eGL2", PiplValueKind::Integer, "", 0},
    {"aeFL", PiplValueKind::Integer, "", 8},
    {"eMNA", PiplValueKind::PascalString, "BL_Mount_Box", 0},
};

// The list's version and each property's vendor and id must be fixed as shown. Key, kind, text and
// number come from kExpected.
TEST(MountBoxModule, PropertyListHoldsTheTwelvePropertiesInOrder) {
    const auto deliverable = Deliverable::load(BL_MOUNT_BOX_PATH);
    const PiplList& list = deliverable->pipl();
    EXPECT_EQ(list.version, 0u);
    ASSERT_EQ(list.properties.size(), std::size(kExpected));
    // Properties are compared by position, so the same twelve in another order fail.
    for (std::size_t i = 0; i < std::size(kExpected); ++i) {
        const PiplProperty& property = list.properties[i];
        const ExpectedProperty& expected = kExpected[i];
        SCOPED_TRACE(expected.key);
        EXPECT_EQ(property.vendor, "8BIM");
        EXPECT_EQ(property.key, expected.key);
        EXPECT_EQ(property.id, 0u);
        EXPECT_EQ(property.value.kind, expected.kind);
        EXPECT_EQ(property.value.text, expected.text);
        EXPECT_EQ(property.value.number, expected.number);
    }
}

// The same list laid out byte by byte by hand, independently of the build's generator.
std::vector<std::uint8_t> expectedBytes() {
    // Both the ELF section and the Windows resource script are compared with these same bytes, so
    // the two builds must carry one identical list. The arguments are the effect's name, category,
    // version and match name.
    return Testing::effectPiplBytes({"BL Mount Box", "BL", 0x80001, "BL_Mount_Box"});
}

TEST(MountBoxModule, PropertyListBytesFollowTheHostsLayout) {
    const auto section = ElfFile::read(BL_MOUNT_BOX_PATH).section(".pipl");
    ASSERT_TRUE(section.has_value());
    const auto expected = expectedBytes();
    EXPECT_EQ(*section, expected);
    // Spot checks against the layout itself: vendor '8BIM' stored as 4D 49 42 38, key 'kind' as 64 6E 69 6B.
    ASSERT_GE(section->size(), 16u);
    // The size check above keeps begin() + 16 inside the section. Bytes 8 to 15 follow the list's
    // first eight bytes and hold the first property's vendor and key, which kExpected says is
    // 'kind'.
    EXPECT_EQ(std::vector<std::uint8_t>(section->begin() + 8, section->begin() + 16),
              (std::vector<std::uint8_t>{0x4D, 0x49, 0x42, 0x38, 0x64, 0x6E, 0x69, 0x6B}));
}

// The script is read as text and its PIPL block parsed back into bytes. A missing file or an
// incomplete block stops the test before comparing.
TEST(MountBoxModule, WindowsResourceScriptCarriesTheSameBytes) {
    const auto script = Testing::readTextFile(BL_MOUNT_BOX_PIPL_RC);
    ASSERT_TRUE(script.has_value()) << BL_MOUNT_BOX_PIPL_RC;
    const auto bytes = Testing::resourceScriptPiplBytes(*script);
    ASSERT_TRUE(bytes.has_value()) << "no complete 16000 PIPL block in\n" << *script;
    EXPECT_EQ(*bytes, expectedBytes());
}

// Undefined symbols are skipped. The vector comparison then requires exactly one defined export,
// named EntryPointFunc.
TEST(MountBoxModule, ExportsOnlyTheEntryPoint) {
    std::vector<std::string> defined;
    for (const DynamicSymbol& symbol : ElfFile::read(BL_MOUNT_BOX_PATH).dynamicSymbols())
        if (symbol.defined())
            defined.push_back(symbol.name);
    EXPECT_EQ(defined, std::vector<std::string>{"EntryPointFunc"});
}

TEST(MountBoxModule, ACopyDamagedWhereTheSystemLoaderReadsIsRefusedWithOneSentence) {
    // The damaged copies are checked against the effect_host program.
    expectDamagedCopiesRefused(BL_MOUNT_BOX_PATH, EFFECT_HOST_PROGRAM);
}

}  // namespace
}  // namespace Brightloom::EffectHost
