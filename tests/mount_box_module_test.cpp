// BLMountBox.so as the host finds it before calling anything: its property list and its exports.
#include "effect_host/deliverable.h"
#include "effect_host/elf_file.h"
#include "effect_host/pipl.h"
#include "effect_host/tests/pipl_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Brightloom::EffectHost {
namespace {

using Testing::PiplBytes;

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

TEST(MountBoxModule, PropertyListHoldsTheTwelvePropertiesInOrder) {
    const auto deliverable = Deliverable::load(BL_MOUNT_BOX_PATH);
    const PiplList& list = deliverable->pipl();
    EXPECT_EQ(list.version, 0u);
    ASSERT_EQ(list.properties.size(), std::size(kExpected));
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

// The same list laid out byte by byte: codes as little-endian packings of their characters, Pascal
// strings for name, category and match name, a C string for the code entry, data padded to 4 bytes.
std::vector<std::uint8_t> expectedBytes() {
    PiplBytes list;
    list.u32(0).u32(12);
    list.property("kind", PiplBytes::codeData("eFKT"));
    list.property("name", PiplBytes::pascal("BL Mount Box"));
    list.property("catg", PiplBytes::pascal("BL"));
    list.property("8664", PiplBytes::cString("EntryPointFunc"));
    list.property("ePVR", PiplBytes::le32(0x20000));
    list.property("eSVR", PiplBytes::le32(0xD000F));
    list.property("eVER", PiplBytes::le32(0x80001));
    list.property("eINF", PiplBytes::le32(0));
    list.property("eGLO", PiplBytes::le32(0));
    list.property("eGL2", PiplBytes::le32(0));
    list.property("aeFL", PiplBytes::le32(8));
    list.property("eMNA", PiplBytes::pascal("BL_Mount_Box"));
    return list.bytes;
}

TEST(MountBoxModule, PropertyListBytesFollowTheHostsLayout) {
    const auto section = ElfFile::read(BL_MOUNT_BOX_PATH).section(".pipl");
    ASSERT_TRUE(section.has_value());
    const auto expected = expectedBytes();
    EXPECT_EQ(*section, expected);
    // Spot checks against the layout itself: vendor '8BIM' stored as 4D 49 42 38, key 'kind' as 64 6E 69 6B.
    ASSERT_GE(section->size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(section->begin() + 8, section->begin() + 16),
              (std::vector<std::uint8_t>{0x4D, 0x49, 0x42, 0x38, 0x64, 0x6E, 0x69, 0x6B}));
}

TEST(MountBoxModule, WindowsResourceScriptCarriesTheSameBytes) {
    std::ifstream in(BL_MOUNT_BOX_PIPL_RC);
    ASSERT_TRUE(in) << BL_MOUNT_BOX_PIPL_RC;
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    const auto begin = script.find("16000 PIPL\nBEGIN\n");
    ASSERT_NE(begin, std::string::npos);
    const std::string body = script.substr(begin, script.find("END", begin) - begin);
    // Every "0x" followed by four upper-case hex digits is one little-endian 16-bit word. (Scanned by hand:
    // <regex> trips GCC's maybe-uninitialized warning in sanitizer builds.)
    const auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = body.find("0x"); at != std::string::npos; at = body.find("0x", at + 2)) {
        if (at + 6 > body.size() || !std::all_of(body.begin() + at + 2, body.begin() + at + 6, isHexDigit)) continue;
        const unsigned value = static_cast<unsigned>(std::stoul(body.substr(at + 2, 4), nullptr, 16));
        bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    EXPECT_EQ(bytes, expectedBytes());
}

TEST(MountBoxModule, ExportsOnlyTheEntryPoint) {
    std::vector<std::string> defined;
    for (const DynamicSymbol& symbol : ElfFile::read(BL_MOUNT_BOX_PATH).dynamicSymbols())
        if (symbol.defined())
            defined.push_back(symbol.name);
    EXPECT_EQ(defined, std::vector<std::string>{"EntryPointFunc"});
}

}  // namespace
}  // namespace Brightloom::EffectHost
