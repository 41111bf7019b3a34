// The build's property-list generator, checked on the fixture effect against bytes laid out by hand from
// its description file (fake_effect_pipl.cmake), in the ELF section and in the Windows resource script.
#include "effect_host/elf_file.h"
#include "effect_host/pipl.h"
#include "pipl_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace Brightloom::EffectHost {
namespace {

using Testing::PiplBytes;

std::vector<std::uint8_t> expectedFixtureList() {
    PiplBytes list;
    list.u32(0).u32(12);
    list.property("kind", PiplBytes::codeData("eFKT"));
    list.property("name", PiplBytes::pascal("Fake Effect"));
    list.property("catg", PiplBytes::pascal("Test"));
    list.property("8664", PiplBytes::cString("EntryPointFunc"));
    list.property("ePVR", PiplBytes::le32(2u << 16));
    list.property("eSVR", PiplBytes::le32(13u << 16 | 15u));
    list.property("eVER", PiplBytes::le32(0x118001));
    list.property("eINF", PiplBytes::le32(0));
    list.property("eGLO", PiplBytes::le32(0));
    list.property("eGL2", PiplBytes::le32(0));
    list.property("aeFL", PiplBytes::le32(8));
    list.property("eMNA", PiplBytes::pascal("BL_Fake_Effect"));
    return list.bytes;
}

TEST(PiplGenerator, WritesTheDescribedListIntoTheModulesSection) {
    const auto section = ElfFile::read(FAKE_EFFECT_PATH).section(".pipl");
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(*section, expectedFixtureList());
}

TEST(PiplGenerator, WritesTheSameBytesAsWordsOfAWindowsResource) {
    std::ifstream in(FAKE_EFFECT_PIPL_RC);
    ASSERT_TRUE(in) << FAKE_EFFECT_PIPL_RC;
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    EXPECT_NE(script.find("LANGUAGE 0x09, 0x01"), std::string::npos);  // US English, 1033
    const auto begin = script.find("16000 PIPL\nBEGIN\n");
    const auto end = script.find("END", begin);
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);

    std::vector<std::uint8_t> bytes;
    const std::string body = script.substr(begin, end - begin);
    const std::regex word("0x([0-9A-F]{4})");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), word); it != std::sregex_iterator(); ++it) {
        const unsigned value = static_cast<unsigned>(std::stoul((*it)[1].str(), nullptr, 16));
        bytes.push_back(static_cast<std::uint8_t>(value & 0xff));  // little-endian words
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    EXPECT_EQ(bytes, expectedFixtureList());
}

}  // namespace
}  // namespace Brightloom::EffectHost
