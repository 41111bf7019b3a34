#include "effect_host/elf_file.h"
#include "effect_host/host_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace Brightloom::EffectHost {
namespace {

// Writes a small ELF64 file by hand: header, section contents, then the section table.
class ElfBuilder {
public:
    struct Section {
        std::string name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        std::uint32_t link = 0;
        std::uint64_t entrySize = 0;
    };

    void add(Section section) { sections_.push_back(std::move(section)); }

    std::vector<std::uint8_t> build() const {
        std::vector<std::uint8_t> names{0};
        std::vector<std::uint32_t> nameOffsets;
        for (const Section& section : sections_) {
            nameOffsets.push_back(static_cast<std::uint32_t>(names.size()));
            names.insert(names.end(), section.name.begin(), section.name.end());
            names.push_back(0);
        }
        const std::uint32_t namesOffset = static_cast<std::uint32_t>(names.size());
        const std::string namesName = ".shstrtab";
        names.insert(names.end(), namesName.begin(), namesName.end());
        names.push_back(0);

        std::vector<std::uint8_t> file(64, 0);
        const std::uint8_t ident[] = {0x7f, 'E', 'L', 'F', 2, 1, 1};
        std::memcpy(file.data(), ident, sizeof ident);
        std::vector<std::uint64_t> offsets;
        for (const Section& section : sections_) {
            offsets.push_back(file.size());
            file.insert(file.end(), section.data.begin(), section.data.end());
        }
        const std::uint64_t namesAt = file.size();
        file.insert(file.end(), names.begin(), names.end());
        while (file.size() % 8)
            file.push_back(0);

        const std::uint64_t tableAt = file.size();
        const std::uint16_t count = static_cast<std::uint16_t>(sections_.size() + 2);
        put(file, 40, tableAt, 8);
        put(file, 58, 64, 2);
        put(file, 60, count, 2);
        put(file, 62, count - 1, 2);
        file.resize(file.size() + 64, 0);  // the null section
        for (std::size_t i = 0; i < sections_.size(); ++i)
            header(file, nameOffsets[i], sections_[i].type, offsets[i], sections_[i].data.size(), sections_[i].link,
                   sections_[i].entrySize);
        header(file, namesOffset, 3, namesAt, names.size(), 0, 0);
        return file;
    }

    static void put(std::vector<std::uint8_t>& file, std::size_t at, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + std::size_t(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }

private:
    std::vector<Section> sections_;

    static void header(std::vector<std::uint8_t>& file, std::uint32_t name, std::uint32_t type, std::uint64_t offset,
                       std::uint64_t size, std::uint32_t link, std::uint64_t entrySize) {
        const std::size_t at = file.size();
        file.resize(at + 64, 0);
        put(file, at, name, 4);
        put(file, at + 4, type, 4);
        put(file, at + 24, offset, 8);
        put(file, at + 32, size, 8);
        put(file, at + 40, link, 4);
        put(file, at + 56, entrySize, 8);
    }
};

std::vector<std::uint8_t> symbol(std::uint32_t name, std::uint8_t info, std::uint16_t section) {
    std::vector<std::uint8_t> entry(24, 0);
    ElfBuilder::put(entry, 0, name, 4);
    entry[4] = info;
    ElfBuilder::put(entry, 6, section, 2);
    return entry;
}

std::vector<std::uint8_t> sampleFile() {
    ElfBuilder builder;
    builder.add({".pipl", 1, {1, 2, 3, 4, 5}});
    builder.add({".bss", 8, {}});
    // .dynstr: "\0Entry\0imported\0"
    const std::string strings = std::string("\0Entry\0imported\0", 16);
    builder.add({".dynstr", 3, std::vector<std::uint8_t>(strings.begin(), strings.end())});
    std::vector<std::uint8_t> symbols = symbol(0, 0, 0);  // the null symbol
    const auto entry = symbol(1, 0x12, 5);                // global function in section 5
    const auto imported = symbol(7, 0x12, 0);             // undefined
    symbols.insert(symbols.end(), entry.begin(), entry.end());
    symbols.insert(symbols.end(), imported.begin(), imported.end());
    builder.add({".dynsym", 11, symbols, 3, 24});  // link: section 3 (.dynstr) after the null section
    return builder.build();
}

TEST(ElfFile, FindsSectionsByName) {
    const ElfFile file(sampleFile());
    const auto names = file.sectionNames();
    EXPECT_NE(std::find(names.begin(), names.end(), ".pipl"), names.end());
    EXPECT_EQ(file.section(".pipl"), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(file.section(".bss"), std::vector<std::uint8_t>());
    EXPECT_FALSE(file.section(".missing").has_value());
}

TEST(ElfFile, ListsDynamicSymbolsWithTheirBindingAndDefinition) {
    const auto symbols = ElfFile(sampleFile()).dynamicSymbols();
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].name, "Entry");
    EXPECT_EQ(symbols[0].binding, 1);
    EXPECT_EQ(symbols[0].type, 2);
    EXPECT_TRUE(symbols[0].defined());
    EXPECT_EQ(symbols[1].name, "imported");
    EXPECT_FALSE(symbols[1].defined());
}

TEST(ElfFile, ReadsTheFixtureModuleBuiltByTheToolchain) {
    const ElfFile file = ElfFile::read(FAKE_EFFECT_PATH);
    const auto pipl = file.section(".pipl");
    ASSERT_TRUE(pipl.has_value());
    EXPECT_EQ(pipl->size() % 4, 0u);
    std::vector<std::string> defined;
    for (const DynamicSymbol& symbol : file.dynamicSymbols())
        if (symbol.defined())
            defined.push_back(symbol.name);
    std::sort(defined.begin(), defined.end());
    EXPECT_EQ(defined, (std::vector<std::string>{"EntryPointFunc", "fake_effect_seen", "fake_effect_set_script"}));
}

TEST(ElfFile, RefusesFilesItCannotReadSafely) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    auto badMagic = sampleFile();
    badMagic[1] = 'X';
    auto elf32 = sampleFile();
    elf32[4] = 1;
    auto bigEndian = sampleFile();
    bigEndian[5] = 2;
    auto tablePastEnd = sampleFile();
    ElfBuilder::put(tablePastEnd, 40, tablePastEnd.size() + 100, 8);
    auto tooManySections = sampleFile();
    ElfBuilder::put(tooManySections, 60, 60000, 2);
    auto contentsPastEnd = sampleFile();
    const std::uint64_t tableAt = contentsPastEnd[40] | std::uint64_t(contentsPastEnd[41]) << 8;
    ElfBuilder::put(contentsPastEnd, tableAt + 64 + 32, 1u << 30, 8);  // .pipl's size
    auto namesIndexOutOfRange = sampleFile();
    ElfBuilder::put(namesIndexOutOfRange, 62, 200, 2);
    const Case cases[] = {
        {"empty", {}, "file header"},
        {"not ELF", badMagic, "not an ELF file"},
        {"32-bit", elf32, "not a 64-bit"},
        {"big-endian", bigEndian, "not a little-endian"},
        {"section table past the end", tablePastEnd, "section table"},
        {"more sections than fit", tooManySections, "section table"},
        {"section contents past the end", contentsPastEnd, "section contents"},
        {"name table index out of range", namesIndexOutOfRange, "name table"},
    };
    for (const Case& c : cases) {
        try {
            ElfFile file(c.bytes, "sample");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

TEST(ElfFile, NamesTheFileItCannotOpen) {
    try {
        ElfFile::read("/nonexistent/module.so");
        ADD_FAILURE() << "accepted";
    } catch (const HostError& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/module.so"), std::string::npos);
    }
}

}  // namespace
}  // namespace Brightloom::EffectHost
