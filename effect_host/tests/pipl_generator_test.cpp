// The build's property-list generator, checked on the fixture effect against bytes laid out by hand from
// its description file (fake_effect_pipl.cmake), in the ELF section and in the Windows resource script.
#include "effect_host/elf_file.h"
#include "effect_host/pipl.h"
#include "effect_host/testing/pipl_bytes.h"

#include <gtest/gtest.h>

namespace Brightloom::EffectHost {
namespace {

std::vector<std::uint8_t> expectedFixtureList() {
    return Testing::effectPiplBytes({"Fake Effect", "Test", 0x118001, "BL_Fake_Effect"});
}

TEST(PiplGenerator, WritesTheDescribedListIntoTheModulesSection) {
    const auto section = ElfFile::read(FAKE_EFFECT_PATH).section(".pipl");
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(*section, expectedFixtureList());
}

TEST(PiplGenerator, WritesTheSameBytesAsWordsOfAWindowsResource) {
    const auto script = Testing::readTextFile(FAKE_EFFECT_PIPL_RC);
    ASSERT_TRUE(script.has_value()) << FAKE_EFFECT_PIPL_RC;
    EXPECT_NE(script->find("LANGUAGE 0x09, 0x01"), std::string::npos);  // US English, 1033
    const auto bytes = Testing::resourceScriptPiplBytes(*script);
    ASSERT_TRUE(bytes.has_value()) << "no complete 16000 PIPL block in\n" << *script;
    EXPECT_EQ(*bytes, expectedFixtureList());
}

}  // namespace
}  // namespace Brightloom::EffectHost
