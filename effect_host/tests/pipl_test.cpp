/*
 * These tests check parsePipl on property lists built with PiplBytes. Each list is a version word,
 * a property count and then the properties, and each value is decoded by its key into a four-char
 * code, Pascal string, C string, version, number or raw bytes. They also check describePiplValue's
 * text, the byte order of four-char codes and zero padding after the last property. Malformed
 * lists must be refused with a HostError whose text names what is wrong.
 */
#include "effect_host/host_error.h"
#include "effect_host/pipl.h"
#include "effect_host/testing/pipl_bytes.h"

#include <gtest/gtest.h>

namespace Brightloom::EffectHost {
namespace {

using Testing::PiplBytes;

// The count of 7 matches the seven properties that follow. The unknown key "zzzz" is expected to
// fall back to raw bytes, and eSVR packs 13 in the high half and 15 in the low half.
std::vector<std::uint8_t> sampleList() {
    PiplBytes list;
    list.u32(0).u32(7);
    list.property("kind", PiplBytes::codeData("eFKT"));
    list.property("name", PiplBytes::pascal("Sample"));
    list.property("8664", PiplBytes::cString("Entry"));
    list.property("eSVR", PiplBytes::le32(13u << 16 | 15u));
    list.property("eVER", PiplBytes::le32(0x80001));
    list.property("aeFL", PiplBytes::le32(8));
    list.property("zzzz", {1, 2, 3});
    return list.bytes;
}

// Every property is expected to carry vendor "8BIM" and id 0.
TEST(PiplParse, DecodesEachPropertyByItsKey) {
    const PiplList list = parsePipl(sampleList());
    EXPECT_EQ(list.version, 0u);
    ASSERT_EQ(list.properties.size(), 7u);
    for (const PiplProperty& property : list.properties) {
        EXPECT_EQ(property.vendor, "8BIM");
        EXPECT_EQ(property.id, 0u);
    }
    EXPECT_EQ(list.properties[0].key, "kind");
    EXPECT_EQ(list.properties[0].value.kind, PiplValueKind::FourCharCode);
    EXPECT_EQ(list.properties[0].value.text, "eFKT");
    EXPECT_EQ(list.properties[1].value.kind, PiplValueKind::PascalString);
    EXPECT_EQ(list.properties[1].value.text, "Sample");
    EXPECT_EQ(list.properties[2].value.kind, PiplValueKind::CString);
    EXPECT_EQ(list.properties[2].value.text, "Entry");
    EXPECT_EQ(list.properties[3].value.kind, PiplValueKind::Version);
    EXPECT_EQ(list.properties[3].value.number, 13u << 16 | 15u);
    EXPECT_EQ(list.properties[4].value.number, 0x80001u);
    EXPECT_EQ(list.properties[5].value.number, 8u);
    EXPECT_EQ(list.properties[6].value.kind, PiplValueKind::Bytes);
    EXPECT_EQ(list.properties[6].data, (std::vector<std::uint8_t>{1, 2, 3}));
    // find returns a pointer into properties, or nullptr when no property has the key.
    EXPECT_EQ(list.find("8664"), &list.properties[2]);
    EXPECT_EQ(list.find("nope"), nullptr);
}

TEST(PiplParse, DescribesValuesForPeople) {
    const PiplList list = parsePipl(sampleList());
    // A version is shown as its two halves, "13.15". eVER is shown in decimal with hex, 524289
    // being 0x80001, aeFL as plain decimal, and raw data as its length and hex bytes.
    const std::vector<std::string> expected{"eFKT", "\"Sample\"",       "\"Entry\"", "13.15", "524289 (0x80001)",
                                            "8",    "3 bytes: 01 02 03"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(describePiplValue(list.properties[i]), expected[i]) << list.properties[i].key;
}

TEST(PiplParse, FourCharCodesAreLittleEndianPackingsOfTheCharacters) {
    // '8BIM' is 0x3842494D; stored little-endian its bytes are 4D 49 42 38.
    EXPECT_EQ(fourCharCodeAt({0x4D, 0x49, 0x42, 0x38}, 0), "8BIM");
    // codeData writes a code in the same little-endian byte order that fourCharCodeAt reads.
    EXPECT_EQ(PiplBytes::codeData("8BIM"), (std::vector<std::uint8_t>{0x4D, 0x49, 0x42, 0x38}));
}

// Eight zero bytes after the last property are accepted, while the single nonzero byte in the
// trailing case is refused as unexpected.
TEST(PiplParse, AcceptsZeroPaddingAfterTheLastProperty) {
    auto bytes = sampleList();
    bytes.insert(bytes.end(), 8, 0);
    EXPECT_EQ(parsePipl(bytes).properties.size(), 7u);
}

struct MalformedList {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;  // part of the error text
};

// one builds a list with a count of 1 and just the given property, so each case is refused on that
// property's data alone.
std::vector<MalformedList> malformedLists() {
    const auto one = [](const std::string& key, const std::vector<std::uint8_t>& data) {
        return PiplBytes().u32(0).u32(1).property(key, data).bytes;
    };
    auto truncated = sampleList();
    // Dropping 4 bytes leaves the last property shorter than its stated length.
    truncated.resize(truncated.size() - 4);
    auto trailing = sampleList();
    trailing.push_back(7);
    // Only a property's head is written, claiming 1000 data bytes with none after it.
    auto overlong = PiplBytes().u32(0).u32(1).code("8BIM").code("zzzz").u32(0).u32(1000).bytes;
    return {
        {"empty", {}, "too short"},
        {"count larger than the bytes allow", PiplBytes().u32(0).u32(1000).bytes, "claims 1000 properties"},
        {"last property cut short", truncated, "run past the end"},
        {"data length past the end", overlong, "run past the end"},
        {"junk after the last property", trailing, "unexpected bytes"},
        {"kind of the wrong size", one("kind", {1, 2}), "four-char code"},
        {"integer of the wrong size", one("eVER", {1, 2, 3, 4, 5, 6, 7, 8}), "expected 4"},
        {"Pascal string longer than its data", one("name", {9, 'a', 'b'}), "Pascal string"},
        {"Pascal string without its length", one("catg", {}), "Pascal string"},
        {"C string without its zero", one("8664", {'a', 'b', 'c', 'd'}), "terminating zero"},
    };
}

// A case passes only if parsePipl throws a HostError whose text contains the expected part;
// returning normally records a failure.
TEST(PiplParse, RefusesMalformedListsWithAClearMessage) {
    for (const MalformedList& list : malformedLists()) {
        try {
            parsePipl(list.bytes);
            ADD_FAILURE() << list.what << ": accepted";
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(list.message), std::string::npos)
                << list.what << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace Brightloom::EffectHost
