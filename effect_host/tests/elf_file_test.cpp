/*
 * Checks the ELF reader and the module loader against broken files: small ELF64 shared objects
 * laid out byte by byte by ElfBuilder, and toolchain-built modules reached through path macros and
 * edited through ModuleImage. Each test starts from a file that reads without error, damages it,
 * and expects one HostError whose text begins with "sample: " (the name readEverything passes) and
 * holds a given phrase, or no error where the system loader would cope. put, get, programHeaderAt
 * and sectionHeaderAt find and rewrite little-endian fields for all of them. Further tests load
 * valid modules, check a file over a gibibyte with little resident memory, and cut files short.
 */
#include "effect_host/elf_file.h"
#include "effect_host/host_error.h"
#include "effect_host/module_loader.h"
#include "effect_host/testing/damaged_module.h"
#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace Brightloom::EffectHost {
namespace {

// Little-endian fields of a file image.
void put(std::vector<std::uint8_t>& file, std::size_t at, std::uint64_t value, int bytes) {
    // Byte i of the field takes bits 8i to 8i+7, least significant first, so put(f, 16, 3, 2)
    // writes 03 00; file.at throws std::out_of_range when the field reaches past the image instead
    // of writing beyond it.
    for (int i = 0; i < bytes; ++i)
        file.at(at + std::size_t(i)) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Reads what put writes: after put(f, 16, 3, 2), get(f, 16, 2) gives 3. Like put, it throws
// std::out_of_range for a field past the end.
std::uint64_t get(const std::vector<std::uint8_t>& file, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t(file.at(at + std::size_t(i))) << (8 * i);
    return value;
}

// Where the records of a file image sit, read from its file header.
std::size_t programHeaderAt(const std::vector<std::uint8_t>& file, std::size_t index) {
    // Follows whatever table offset the image holds at byte 32, even one a corruption put there,
    // and steps by 56, the entry size that build writes at byte 54: entry 1 of a table at 64 sits
    // at 120.
    return get(file, 32, 8) + index * 56;
}
std::size_t sectionHeaderAt(const std::vector<std::uint8_t>& file, std::size_t index) {
    // The same for the section table: its offset at byte 40 and 64-byte entries, the size written
    // at byte 58. In sampleFile's image, whose table lands at 448, section 7 sits at 896.
    return get(file, 40, 8) + index * 64;
}

// Written into the machine field at byte 18, which the "another machine" corruption changes to 3.
constexpr std::uint16_t kX86_64 = 62;

// Writes a small ELF64 shared object by hand: file header, two program headers (one loadable segment
// covering the whole file, and a dynamic segment inside it), section contents, then the section table
// (the null section, the added sections, and the name table last).
class ElfBuilder {
public:
    // One added section. Its position among the added ones, plus one for the null section, is its
    // index in the table, and that index is what the link fields of other sections name.
    struct Section {
        std::string name;
        // Written as the header's field at byte 4; the name table takes the same 3 that
        // fileWithSymbols gives .dynstr.
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        // Header field at byte 40; for .dynsym it holds 3, the index of .dynstr.
        std::uint32_t link = 0;
        // Header field at byte 56; 24 for .dynsym matches the 24-byte entries that symbol() makes.
        std::uint64_t entrySize = 0;
    };

    // The order of calls matters: it sets both each section's index and where its contents land in
    // the file.
    void add(Section section) { sections_.push_back(std::move(section)); }

    // A section named ".dynamic" is filled in here, with the entries that point at ".hash", ".dynstr" and
    // ".dynsym" where they land, and the end; the dynamic segment covers it.
    std::vector<std::uint8_t> build() const {
        // A working copy, so build can stay const and fill .dynamic without changing the builder;
        // building twice gives the same bytes.
        std::vector<Section> sections = sections_;
        // Gives the first section of that name, or sections.end() when none has it.
        const auto find = [&](const std::string& name) {
            return std::find_if(sections.begin(), sections.end(), [&](const Section& s) { return s.name == name; });
        };
        const auto dynamicSection = find(".dynamic");
        // The six 16-byte entries are sized now, before any offsets are laid out, because the size
        // of .dynamic decides where every later section and the name table land; their values are
        // written once the offsets are known.
        if (dynamicSection != sections.end())
            dynamicSection->data.assign(6 * 16, 0);
        // The leading zero makes offset 0 the empty name, which the all-zero null section header
        // points at.
        std::vector<std::uint8_t> names{0};
        std::vector<std::uint32_t> nameOffsets;
        for (const Section& section : sections) {
            // Each name's offset is the table's size before it is appended: .pipl gets 1, then
            // .bss gets 7 (1 plus five characters and a zero).
            nameOffsets.push_back(static_cast<std::uint32_t>(names.size()));
            names.insert(names.end(), section.name.begin(), section.name.end());
            names.push_back(0);
        }
        // The name table's own name goes last, so the table's header, written last of all, can
        // point at it.
        const std::uint32_t namesOffset = static_cast<std::uint32_t>(names.size());
        const std::string namesName = ".shstrtab";
        names.insert(names.end(), namesName.begin(), namesName.end());
        names.push_back(0);

        // A 64-byte file header, then the program header table at 64: 176 zero bytes to start. The
        // segments are written at the very end, since the loadable one spans the final file size.
        constexpr std::size_t kProgramHeaders = 2;
        std::vector<std::uint8_t> file(64 + kProgramHeaders * 56, 0);
        // Bytes 4, 5 and 6 after the magic are the ones the "32-bit", "big-endian" and "unknown
        // identity version" corruptions change, so 2, 1 and 1 here are the values the baseline
        // reads with.
        const std::uint8_t ident[] = {0x7f, 'E', 'L', 'F', 2, 1, 1};
        std::memcpy(file.data(), ident, sizeof ident);
        put(file, 16, 3, 2);  // a shared object
        put(file, 18, kX86_64, 2);
        // Version 1 at byte 20; the "unknown file version" corruption writes 2 here.
        put(file, 20, 1, 4);
        // The program header table follows the file header directly.
        put(file, 32, 64, 8);
        put(file, 54, 56, 2);
        put(file, 56, kProgramHeaders, 2);

        std::vector<std::uint64_t> offsets;
        // Each section's contents start on an 8-byte boundary. In sampleFile's image .pipl lands
        // at 176 and ends at 181, so .bss (no bytes) and .dynstr both start at 184; .dynsym
        // follows at 200, .hash at 272 and .dynamic at 296, ending at 392.
        for (Section& section : sections) {
            while (file.size() % 8)
                file.push_back(0);
            offsets.push_back(file.size());
            file.insert(file.end(), section.data.begin(), section.data.end());
        }
        // Indexes offsets by the section's position, so the name must be present; within build it
        // runs only when .dynamic exists, and fileWithSymbols adds .hash, .dynstr and .dynsym
        // alongside it.
        const auto offsetOf = [&](const std::string& name) {
            return offsets[static_cast<std::size_t>(find(name) - sections.begin())];
        };
        if (dynamicSection != sections.end()) {
            // Tag and value pairs. Values are file offsets, which serve as addresses because the
            // loadable segment maps offset 0 at address 0. Entry 1 gives the string table and
            // entry 2 its size (the cases that drop or stretch them say so), 24 matches one symbol
            // entry, and the last pair of zeros is the end that "dynamic section without its end"
            // overwrites.
            const std::uint64_t entries[][2] = {{4, offsetOf(".hash")},
                                                {5, offsetOf(".dynstr")},
                                                {10, find(".dynstr")->data.size()},
                                                {6, offsetOf(".dynsym")},
                                                {11, 24},
                                                {0, 0}};
            // Entry i sits 16 * i bytes into .dynamic: the tag in its first 8 bytes, the value in
            // the next 8.
            for (std::size_t i = 0; i < std::size(entries); ++i) {
                put(file, offsetOf(".dynamic") + i * 16, entries[i][0], 8);
                put(file, offsetOf(".dynamic") + i * 16 + 8, entries[i][1], 8);
            }
        }
        // The name table goes after all contents and takes no alignment of its own; in
        // sampleFile's image it spans 392 to 445, and padding then brings the file to 448.
        const std::uint64_t namesAt = file.size();
        file.insert(file.end(), names.begin(), names.end());
        while (file.size() % 8)
            file.push_back(0);

        // The section table starts at the aligned end, 448 for sampleFile, and is appended
        // straight after this.
        const std::uint64_t tableAt = file.size();
        // The added sections plus the null section and the name table: 8 for sampleFile, with the
        // name table last at index 7, the value of kNamesSection.
        const std::uint16_t count = static_cast<std::uint16_t>(sections.size() + 2);
        put(file, 40, tableAt, 8);
        // 64-byte entries; the "section header entries too small" corruption writes 40 here.
        put(file, 58, 64, 2);
        put(file, 60, count, 2);
        put(file, 62, count - 1, 2);
        // Appended before any other header so the added sections take indices from 1; being all
        // zeros, its name is offset 0, the empty name.
        file.resize(file.size() + 64, 0);  // the null section
        for (std::size_t i = 0; i < sections.size(); ++i)
            sectionHeader(file, nameOffsets[i], sections[i].type, offsets[i], sections[i].data.size(), sections[i].link,
                          sections[i].entrySize);
        // Type 3, as fileWithSymbols gives .dynstr, for the table of section names.
        sectionHeader(file, namesOffset, 3, namesAt, names.size(), 0, 0);

        // Written after the section table so the loadable segment spans the whole file, 960 bytes
        // for sampleFile's image; type 1 is what the "no loadable segment" corruption changes to
        // 4.
        segment(file, 0, 1, 0, file.size());  // everything, loaded at address 0
        // Type 2 marks the dynamic segment, which covers exactly the 96 bytes of .dynamic.
        if (dynamicSection != sections.end())
            segment(file, 1, 2, offsetOf(".dynamic"), dynamicSection->data.size());
        else
            segment(file, 1, 2, 64, 16);  // "dynamic": somewhere inside it
        return file;
    }

private:
    // Sections in the order added; the null section and the name table are not stored here but
    // made by build.
    std::vector<Section> sections_;

    static void sectionHeader(std::vector<std::uint8_t>& file, std::uint32_t name, std::uint32_t type,
                              std::uint64_t offset, std::uint64_t size, std::uint32_t link, std::uint64_t entrySize) {
        // Headers are appended, so they must be written in index order, right after the null one.
        const std::size_t at = file.size();
        file.resize(at + 64, 0);
        // Fields at bytes 0 (name offset), 4 (type), 24 (file offset), 32 (size), 40 (link) and 56
        // (entry size), the same offsets the corruption lambdas rewrite; the rest of the header
        // stays zero.
        put(file, at, name, 4);
        put(file, at + 4, type, 4);
        put(file, at + 24, offset, 8);
        put(file, at + 32, size, 8);
        put(file, at + 40, link, 4);
        put(file, at + 56, entrySize, 8);
    }

    // A readable, executable segment whose file bytes are mapped at the address equal to their offset.
    static void segment(std::vector<std::uint8_t>& file, std::size_t index, std::uint32_t type, std::uint64_t offset,
                        std::uint64_t size) {
        // Finds the header through the file header's table offset, so the table must already be at
        // byte 64.
        const std::size_t at = programHeaderAt(file, index);
        put(file, at, type, 4);
        put(file, at + 4, 5, 4);
        // Offset at byte 8 and address at byte 16 take the same value; the "outside the loaded
        // memory" corruption moves only the address.
        put(file, at + 8, offset, 8);
        put(file, at + 16, offset, 8);
        // File size at 32 and memory size at 40 are equal; writing 16 at byte 40 gives the "more
        // file bytes than memory" error.
        put(file, at + 32, size, 8);
        put(file, at + 40, size, 8);
    }
};

// A 24-byte dynamic symbol: name offset into .dynstr at byte 0, binding and type packed in the
// info byte (0x12 reads back as binding 1, type 2), visibility in byte 5, and the section index at
// byte 6; value and size stay zero.
std::vector<std::uint8_t> symbol(std::uint32_t name, std::uint8_t info, std::uint16_t section, std::uint8_t other = 0) {
    std::vector<std::uint8_t> entry(24, 0);
    put(entry, 0, name, 4);
    entry[4] = info;
    entry[5] = other;
    // Section index 0 leaves the symbol undefined, an import, as "imported" shows in the listing
    // test.
    put(entry, 6, section, 2);
    return entry;
}

// Sections: 1 .pipl, 2 .bss, 3 .dynstr, 4 .dynsym, 5 .hash, 6 .dynamic, 7 .shstrtab.
constexpr std::size_t kHashSection = 5;
// Positions among fileWithSymbols' sections, with the null section at 0, for the corruption
// lambdas; they hold only while that order of add calls is kept.
constexpr std::size_t kDynamicSection = 6;
constexpr std::size_t kNamesSection = 7;

// A SysV hash table of one bucket whose chain runs through every symbol after the null one.
std::vector<std::uint8_t> hashOfOneChain(std::size_t symbols) {
    // Words: bucket count, chain count, one bucket, then one chain word per symbol. For 3 symbols
    // the words are 1, 3, 1, 0, 2, 0: the bucket starts at symbol 1, its chain leads to 2, and 0
    // ends it. With one bucket every name hashes to it, so no hash is computed here.
    std::vector<std::uint8_t> table((2 + 1 + symbols) * 4, 0);
    put(table, 0, 1, 4);
    put(table, 4, symbols, 4);
    // With only the null symbol the bucket is 0, an empty chain.
    put(table, 8, symbols > 1 ? 1 : 0, 4);
    // Symbol i's chain word is at 12 + 4i; symbol i points to i + 1, and the last one's word stays
    // 0. The corruption hashWord(5, 1) rewrites symbol 2's word to 1, making the chain loop.
    for (std::size_t i = 1; i + 1 < symbols; ++i)
        put(table, 12 + i * 4, i + 1, 4);
    return table;
}

std::vector<std::uint8_t> fileWithSymbols(const std::vector<std::vector<std::uint8_t>>& symbols) {
    ElfBuilder builder;
    // .pipl, section 1, is the section that defined symbols point at.
    builder.add({".pipl", 1, {1, 2, 3, 4, 5}});
    builder.add({".bss", 8, {}});
    // .dynstr: "\0Entry\0imported\0"
    const std::string strings = std::string("\0Entry\0imported\0", 16);
    builder.add({".dynstr", 3, std::vector<std::uint8_t>(strings.begin(), strings.end())});
    // The null symbol comes first, so the caller's symbols take indices from 1.
    std::vector<std::uint8_t> table = symbol(0, 0, 0);  // the null symbol
    for (const auto& entry : symbols)
        table.insert(table.end(), entry.begin(), entry.end());
    // Linked to section 3, .dynstr, with 24-byte entries.
    builder.add({".dynsym", 11, table, 3, 24});
    // The chains cover the null symbol as well, hence one more than the caller gave; linked to
    // section 4, .dynsym.
    builder.add({".hash", 5, hashOfOneChain(symbols.size() + 1), 4, 4});
    // Left empty: build sizes and fills it.
    builder.add({".dynamic", 6, {}, 3, 16});
    return builder.build();
}

// Offsets of the two names in .dynstr.
constexpr std::uint32_t kEntryName = 1;
constexpr std::uint32_t kImportedName = 7;
// The info byte that the listing test reads back as binding 1 and type 2.
constexpr std::uint8_t kGlobalFunction = 0x12;

std::vector<std::uint8_t> sampleFile() {
    // Entry defined in section 1 and imported left undefined: the baseline that every corruption
    // starts from.
    return fileWithSymbols({symbol(kEntryName, kGlobalFunction, 1), symbol(kImportedName, kGlobalFunction, 0)});
}

// Reads the whole file; a path that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything a reader can be asked of a file, so that a problem anywhere in it shows.
void readEverything(const std::vector<std::uint8_t>& bytes) {
    // The name "sample" begins every error text; each call is made only for the checks it runs,
    // and its result is dropped.
    const ElfFile file(bytes, "sample");
    file.section(".pipl");
    file.dynamicSymbols();
    file.exportsOwnFunction("Entry");
}

// The error that reading everything of `bytes` gives; empty when there is none.
std::string readingError(const std::vector<std::uint8_t>& bytes) {
    // Only HostError is caught: any other exception escapes and fails the test on its own.
    try {
        readEverything(bytes);
    } catch (const HostError& error) {
        return error.what();
    }
    // The empty string stands for success; the callers compare against it.
    return "";
}

TEST(ElfFile, FindsSectionsByName) {
    const ElfFile file(sampleFile());
    EXPECT_EQ(file.section(".pipl"), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    // A section with no bytes is present with empty contents, unlike a missing one, which gives no
    // value.
    EXPECT_EQ(file.section(".bss"), std::vector<std::uint8_t>());
    EXPECT_FALSE(file.section(".missing").has_value());
    // Names match whole: ".pip" and ".pipl2" are not found, though they share characters with
    // ".pipl".
    EXPECT_FALSE(file.section(".pip").has_value());
    EXPECT_FALSE(file.section(".pipl2").has_value());
}

TEST(ElfFile, ListsDynamicSymbolsWithTheirBindingAndDefinition) {
    const auto symbols = ElfFile(sampleFile()).dynamicSymbols();
    // Two, not three: the null symbol at index 0 is left out of the listing.
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].name, "Entry");
    EXPECT_EQ(symbols[0].binding, 1);
    EXPECT_EQ(symbols[0].type, 2);
    EXPECT_EQ(symbols[0].visibility, 0);
    EXPECT_TRUE(symbols[0].defined());
    EXPECT_EQ(symbols[1].name, "imported");
    EXPECT_FALSE(symbols[1].defined());
}

TEST(ElfFile, ExportsOwnFunctionOnlyForAFunctionTheFileDefinesAndShows) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> entry;  // the one symbol named "Entry"
        bool exported;
    };
    // Expected: function, indirect-function and untyped symbols count when global or weak, of
    // default or protected visibility, in a real section; objects, thread-local variables, local
    // or hidden symbols, imports, absolute symbols and section indices past the table do not.
    const Case cases[] = {
        {"global function", symbol(kEntryName, kGlobalFunction, 1), true},
        {"weak function", symbol(kEntryName, 0x22, 1), true},
        {"protected function", symbol(kEntryName, kGlobalFunction, 1, 3), true},
        {"imported function", symbol(kEntryName, kGlobalFunction, 0), false},
        {"indirect function", symbol(kEntryName, 0x1a, 1), true},
        {"untyped label", symbol(kEntryName, 0x10, 1), true},
        {"global object", symbol(kEntryName, 0x11, 1), false},
        {"thread-local variable", symbol(kEntryName, 0x16, 1), false},
        {"local function", symbol(kEntryName, 0x02, 1), false},
        {"hidden function", symbol(kEntryName, kGlobalFunction, 1, 2), false},
        {"absolute symbol", symbol(kEntryName, kGlobalFunction, 0xfff1), false},
        {"section index past the table", symbol(kEntryName, kGlobalFunction, 40), false},
    };
    for (const Case& c : cases) {
        // A file whose only symbol besides the null one is this case's Entry.
        const ElfFile file(fileWithSymbols({c.entry}));
        EXPECT_EQ(file.exportsOwnFunction("Entry"), c.exported) << c.what;
        // Only the whole name matches; "" fails too, although the null symbol's name offset 0
        // reads as the empty name.
        EXPECT_FALSE(file.exportsOwnFunction("Entr")) << c.what;
        EXPECT_FALSE(file.exportsOwnFunction("EntryPoint")) << c.what;
        EXPECT_FALSE(file.exportsOwnFunction("")) << c.what;
    }
    // An import is not the file's own, even when typed as a global function.
    EXPECT_FALSE(ElfFile(sampleFile()).exportsOwnFunction("imported"));
}

TEST(ElfFile, ReadsTheFixtureModuleBuiltByTheToolchain) {
    // FAKE_EFFECT_PATH names a module built by the toolchain; read takes a path rather than bytes.
    const ElfFile file = ElfFile::read(FAKE_EFFECT_PATH);
    const auto pipl = file.section(".pipl");
    ASSERT_TRUE(pipl.has_value());
    // Expected to hold whole 4-byte words.
    EXPECT_EQ(pipl->size() % 4, 0u);
    std::vector<std::string> defined;
    for (const DynamicSymbol& symbol : file.dynamicSymbols())
        if (symbol.defined())
            defined.push_back(symbol.name);
    // Sorted, since the listing follows the order of the file's symbol table.
    std::sort(defined.begin(), defined.end());
    EXPECT_EQ(defined, (std::vector<std::string>{"EntryPointFunc", "fake_effect_seen", "fake_effect_set_script"}));
    EXPECT_TRUE(file.exportsOwnFunction("EntryPointFunc"));
    EXPECT_FALSE(file.exportsOwnFunction("abort"));  // imported from the C library
}

// One hand-made damage: apply edits the bytes in place, and message is a substring expected in the
// error.
struct Corruption {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    const char* message;  // part of the error
};

std::vector<Corruption> corruptions() {
    // The closures capture their arguments by value, so they outlive corruptions(). segmentField
    // rewrites an 8-byte field of one program header: field 8 is the offset, 16 the address, and
    // 32 and 40 the file and memory sizes, as segment() writes them.
    const auto segmentField = [](std::size_t index, std::size_t field, std::uint64_t value) {
        return [=](std::vector<std::uint8_t>& f) { put(f, programHeaderAt(f, index) + field, value, 8); };
    };
    // sectionField takes a width too, since names, types and links are 4 bytes while offsets and
    // sizes are 8.
    const auto sectionField = [](std::size_t index, std::size_t field, std::uint64_t value, int bytes) {
        return [=](std::vector<std::uint8_t>& f) { put(f, sectionHeaderAt(f, index) + field, value, bytes); };
    };
    // Overwrites the last byte of a section, found as its offset (24) plus its size (32) minus
    // one, with 'x', taking away the zero that ends a string table.
    const auto lastByteOfSection = [](std::size_t index) {
        return [=](std::vector<std::uint8_t>& f) {
            const std::size_t at = sectionHeaderAt(f, index);
            f.at(get(f, at + 24, 8) + get(f, at + 32, 8) - 1) = 'x';
        };
    };
    // Entry `index` of the dynamic section (see ElfBuilder::build), and word `index` of the hash table.
    const auto dynamicEntry = [](std::size_t index, std::uint64_t tag, std::uint64_t value) {
        return [=](std::vector<std::uint8_t>& f) {
            // The file offset of .dynamic, from its section header, is also where the dynamic
            // segment reads it.
            const std::size_t at = get(f, sectionHeaderAt(f, kDynamicSection) + 24, 8) + index * 16;
            put(f, at, tag, 8);
            put(f, at + 8, value, 8);
        };
    };
    const auto hashWord = [](std::size_t index, std::uint64_t value) {
        return [=](std::vector<std::uint8_t>& f) {
            // Word index sits 4 * index bytes into .hash: 0 is the bucket count, 1 the chain
            // count, 2 the bucket, and 3 onwards the chains.
            put(f, get(f, sectionHeaderAt(f, kHashSection) + 24, 8) + index * 4, value, 4);
        };
    };
    // Far beyond any address or size in the image, yet small enough not to wrap when added to one.
    constexpr std::uint64_t kFar = std::uint64_t(1) << 40;
    // 2^64 - 8: adding any size of 8 or more passes 2^64 and wraps to a small number; the "wraps"
    // cases expect the same error as a plain overrun.
    constexpr std::uint64_t kNearWrap = ~std::uint64_t(0) - 7;
    // Worked sizes: 40 bytes is short of the 64-byte header; a table offset of size - 8 leaves
    // room for no 56-byte entry; 60000 program headers need 3,360,000 bytes; and bucket 99 lies
    // beyond the 3 chains that hashOfOneChain gives sampleFile.
    return {
        {"empty", [](auto& f) { f.clear(); }, "not an ELF file"},
        {"three bytes", [](auto& f) { f.resize(3); }, "not an ELF file"},
        {"header cut short", [](auto& f) { f.resize(40); }, "file header runs past the end"},
        {"bad magic", [](auto& f) { f[1] = 'X'; }, "not an ELF file"},
        {"32-bit", [](auto& f) { f[4] = 1; }, "not a 64-bit"},
        {"big-endian", [](auto& f) { f[5] = 2; }, "not a little-endian"},
        {"unknown identity version", [](auto& f) { f[6] = 0; }, "unknown ELF version"},
        {"unknown file version", [](auto& f) { put(f, 20, 2, 4); }, "unknown ELF version"},
        {"an executable", [](auto& f) { put(f, 16, 2, 2); }, "not a shared object (ELF type 2)"},
        {"an object file", [](auto& f) { put(f, 16, 1, 2); }, "not a shared object (ELF type 1)"},
        {"another machine", [](auto& f) { put(f, 18, 3, 2); }, "built for ELF machine 3"},
        {"program header entries of another size", [](auto& f) { put(f, 54, 32, 2); }, "program header entries"},
        {"program header table past the end", [](auto& f) { put(f, 32, f.size() - 8, 8); },
         "program header table runs past the end"},
        {"program header table far away", [](auto& f) { put(f, 32, kNearWrap, 8); },
         "program header table runs past the end"},
        {"more program headers than fit", [](auto& f) { put(f, 56, 60000, 2); },
         "program header table runs past the end"},
        {"loadable segment past the end", segmentField(0, 32, 1u << 20), "segment 0 runs past the end"},
        {"loadable segment's offset wraps", segmentField(0, 8, kNearWrap), "segment 0 runs past the end"},
        {"loadable segment with more file bytes than memory", segmentField(0, 40, 16), "more file bytes than memory"},
        {"no loadable segment", [](auto& f) { put(f, programHeaderAt(f, 0), 4, 4); }, "no loadable segment"},
        {"dynamic segment past the end", segmentField(1, 32, 1u << 20), "segment 1 runs past the end"},
        {"dynamic segment outside the loaded memory", segmentField(1, 16, kFar), "dynamic segment lies outside"},
        {"dynamic segment's memory wraps", segmentField(1, 16, kNearWrap), "dynamic segment lies outside"},
        {"section table past the end", [](auto& f) { put(f, 40, f.size() + 100, 8); }, "section table runs past"},
        {"section table's offset wraps", [](auto& f) { put(f, 40, kNearWrap, 8); }, "section table runs past"},
        {"more sections than fit", [](auto& f) { put(f, 60, 60000, 2); }, "section table runs past"},
        {"section header entries too small", [](auto& f) { put(f, 58, 40, 2); }, "section header entries too small"},
        {"section contents past the end", sectionField(1, 32, 1u << 30, 8), "contents of section 1 runs past"},
        {"section contents' offset wraps", sectionField(1, 24, kNearWrap, 8), "contents of section 1 runs past"},
        {"name table index out of range", [](auto& f) { put(f, 62, 200, 2); }, "section name table index"},
        {"name table without contents", sectionField(kNamesSection, 4, 8, 4), "section name table is empty"},
        {"name table without its last zero", lastByteOfSection(kNamesSection),
         "section name table does not end with a zero"},
        {"section name outside the name table", sectionField(1, 0, 5000, 4), "name of section 1 lies outside"},
        {"symbol string table index out of range", sectionField(4, 40, 99, 4), "string table index out of range"},
        {"symbol string table without its last zero", lastByteOfSection(3), "string table does not end with a zero"},
        {"symbol name outside its string table",
         [](auto& f) { put(f, get(f, sectionHeaderAt(f, 4) + 24, 8) + 24, 5000, 4); },
         "name of dynamic symbol 1 lies outside"},
        {"symbols of another size", sectionField(4, 56, 16, 8), "unexpected dynamic symbol size"},
        // What the system loader reads through the dynamic segment.
        {"dynamic section without its end", dynamicEntry(5, 11, 24), "the dynamic section has no end"},
        {"string table size past the file", dynamicEntry(2, 10, kFar), "the dynamic string table lies outside"},
        {"no string table", dynamicEntry(1, 11, 24), "the dynamic section gives no string table (DT_STRTAB)"},
        {"hash chains past the file", hashWord(1, 1u << 30),
         "the symbol hash table (DT_HASH) with 1 buckets and 1073741824 chains lies outside the loadable segments"},
        {"hash bucket beyond the chains", hashWord(2, 99), "(DT_HASH) names symbol 99, beyond its 3 chains"},
        {"hash chain that loops", hashWord(5, 1), "(DT_HASH) reaches symbol 1 twice"},
        {"hashed symbol's name outside the string table",
         [](auto& f) { put(f, get(f, sectionHeaderAt(f, 4) + 24, 8) + 2 * 24, 5000, 4); },
         "the name of dynamic symbol 2 lies outside the dynamic string table (a chain of the symbol hash table"},
    };
}

TEST(ElfFile, RefusesEachCorruptionWithOneClearError) {
    // The untouched image must read without error, so that each failure below comes from its own
    // corruption.
    ASSERT_EQ(readingError(sampleFile()), "");
    for (const Corruption& corruption : corruptions()) {
        // A fresh image for each case, so damage never adds up.
        auto bytes = sampleFile();
        corruption.apply(bytes);
        const std::string error = readingError(bytes);
        // rfind from position 0 returns 0 only when the text begins with "sample: ", the name
        // readEverything gives.
        EXPECT_EQ(error.rfind("sample: ", 0), 0u) << corruption.what << ": " << error;
        EXPECT_NE(error.find(corruption.message), std::string::npos) << corruption.what << ": " << error;
    }
}

// Lowercase hexadecimal after 0x, as the expected messages print addresses: hex(4096) is "0x1000".
std::string hex(std::uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// Damage where the system loader reads, in the fixture module as the toolchain builds it: each would end
// in an assertion or a crash of the loader, and gets one clear error instead. The module's first relocation
// is relative and fills its list of initialisation functions; the first one after the relative ones binds
// a symbol that it imports.
TEST(ElfFile, RefusesDamageWhereTheSystemLoaderReadsWithOneClearError) {
    using namespace Testing;
    using Image = ModuleImage;
    // The toolchain-built module, edited as a ModuleImage; each case works on its own copy.
    const Image whole(FAKE_EFFECT_PATH);
    // table gives positions that get and put then use in the image; dynamic gives values that the
    // messages print as addresses.
    const std::uint64_t rela = whole.table(kDynamicRela);
    const std::uint64_t gnuHash = whole.table(kDynamicGnuHash);
    const std::uint64_t symbols = whole.table(kDynamicSymbols);
    const std::uint64_t init = whole.dynamic(kDynamicInit);
    const std::uint64_t strings = whole.dynamic(kDynamicStrings);
    constexpr std::uint64_t kFar = std::uint64_t(1) << 40;
    // Checks the layout the first cases assume: relocation 0's 8-byte target is the start of the
    // initialisation list.
    ASSERT_EQ(whole.get(rela, 8), whole.dynamic(kDynamicInitArray));
    // The count of leading relative relocations is also the index of the first relocation after
    // them, the one that binds an import; the assertion makes sure it exists among the size / 24
    // relocations.
    const std::uint64_t binding = whole.dynamic(kDynamicRelaCount);
    ASSERT_LT(binding, whole.dynamic(kDynamicRelaSize) / 24);
    // Bytes 12 to 15 of that 24-byte relocation, the upper half of its info word, give the symbol
    // it binds.
    const std::uint64_t bound = whole.get(rela + binding * 24 + 12, 4);
    const std::string bindingName = "relocation " + std::to_string(binding) + " of the dynamic relocations (DT_RELA)";
    const std::string boundName = "dynamic symbol " + std::to_string(bound);
    // The first bucket: past the 16-byte header and the filter of 8-byte words, whose count sits
    // at byte 8 of the table.
    std::uint64_t usedBucket = gnuHash + 16 + whole.get(gnuHash + 8, 4) * 8;
    // Skips empty buckets, which hold 0, to one that starts a chain, for the case that redirects a
    // chain.
    while (whole.get(usedBucket, 4) == 0)
        usedBucket += 4;
    struct Case {
        const char* what;
        std::function<void(Image&)> apply;
        std::string message;
    };
    const Case cases[] = {
        {"hash table's bucket count overwritten", [&](Image& m) { m.put(gnuHash, 0x40000000, 4); },
         "the symbol hash table (DT_GNU_HASH) with 1073741824 buckets lies outside the loadable segments"},
        {"first dynamic relocation's target far away", [&](Image& m) { m.put(rela, 0x7fffffff0000, 8); },
         "relocation 0 of the dynamic relocations (DT_RELA) writes at 0x7fffffff0000, outside the module's "
         "writable memory"},
        {"a relocation into the module's code", [&](Image& m) { m.put(rela + binding * 24, init, 8); },
         bindingName + " writes at " + hex(init) + ", outside the module's writable memory"},
        {"hash filter of three words", [&](Image& m) { m.put(gnuHash + 8, 3, 4); },
         "(DT_GNU_HASH) has a filter of 3 words, not a power of two"},
        {"hash bucket before the first hashed symbol", [&](Image& m) { m.put(gnuHash + 4, 0xffff, 4); },
         "before the first hashed one (65535)"},
        {"hash chain from far beyond the table", [&](Image& m) { m.put(usedBucket, 0x7fffffff, 4); },
         "a chain of the symbol hash table (DT_GNU_HASH) from symbol 2147483647 runs outside the loadable segments"},
        {"relocation naming a symbol far beyond the table",
         [&](Image& m) { m.put(rela + binding * 24 + 12, 0x7fffffff, 4); },
         "dynamic symbol 2147483647 lies outside the loadable segments (" + bindingName + " names it)"},
        {"more leading relative relocations than relocations",
         [&](Image& m) { m.put(m.dynamicValueAt(kDynamicRelaCount), 1000, 8); },
         "the dynamic section counts 1000 relative relocations, more than there are"},
        {"a leading relative relocation that is not one", [&](Image& m) { m.put(rela + 8, 6, 4); },
         "relocation 0 of the dynamic relocations (DT_RELA) is not relative"},
        {"symbol version that nothing defines",
         [&](Image& m) { m.put(m.table(kDynamicVersionOfSymbols) + bound * 2, 99, 2); },
         boundName + " has version 99, which the module neither needs nor defines (" + bindingName + " names it)"},
        {"needed versions running off the file",
         [&](Image& m) { m.put(m.table(kDynamicVersionNeeds) + 12, 0x7fff0000, 4); },
         "the needed versions (DT_VERNEED) lie outside the loadable segments"},
        {"version table's tag lost, the versions still named",
         [](Image& m) { m.loseDynamic(kDynamicVersionOfSymbols); },
         "the dynamic section gives no version of each symbol (DT_VERSYM), though it names versions"},
        {"PLT relocations' tag lost, their size and kind still given", [](Image& m) { m.loseDynamic(kDynamicJmpRel); },
         "the dynamic section gives the size of the PLT relocations (DT_JMPREL) but not their address"},
        {"PLT relocations' tag and size lost, their kind still given",
         [&](Image& m) {
             // Both are dropped, so only the kind is left and the message names it.
             m.loseDynamic(kDynamicJmpRel);
             m.loseDynamic(kDynamicPltRelSize);
         },
         "the dynamic section gives the kind of the PLT relocations (DT_JMPREL) but not their address"},
        {"initialisation functions' tag lost, their size still given",
         [](Image& m) { m.loseDynamic(kDynamicInitArray); },
         "the dynamic section gives the size of the initialisation functions (DT_INIT_ARRAY) but not their address"},
        {"finalisation functions' tag lost, their size still given", [](Image& m) { m.loseDynamic(kDynamicFiniArray); },
         "the dynamic section gives the size of the finalisation functions (DT_FINI_ARRAY) but not their address"},
        {"string table size past the file",
         [&](Image& m) { m.put(m.dynamicValueAt(kDynamicStringsSize), 0x7fffffff, 8); },
         "the dynamic string table lies outside the loadable segments"},
        {"dynamic section without its end",
         [&](Image& m) {
             // Every zero tag in the dynamic area becomes an entry-size tag, so no end remains
             // anywhere, including any spare zero entries after the real end.
             for (std::uint64_t at = m.dynamicBegin(); at + 16 <= m.dynamicEnd(); at += 16)
                 if (m.get(at, 8) == 0) {
                     m.put(at, kDynamicSymbolEntry, 8);
                     m.put(at + 8, 24, 8);
                 }
         },
         "the dynamic section has no end"},
        {"PLT relocations of another kind", [&](Image& m) { m.put(m.dynamicValueAt(kDynamicPltRel), 17, 8); },
         "PLT relocations of kind 17, expected RELA (7)"},
        {"relocations of another size", [&](Image& m) { m.put(m.dynamicValueAt(kDynamicRelaEntry), 16, 8); },
         "relocations of 16 bytes, expected 24"},
        {"initialisation function outside the code",
         [&](Image& m) { m.put(m.dynamicValueAt(kDynamicInit), strings, 8); },
         "the initialisation function (DT_INIT) at " + hex(strings) + " lies outside the module's code"},
        {"listed initialisation function outside the code", [&](Image& m) { m.put(rela + 16, strings, 8); },
         "the function that relocation 0 of the dynamic relocations (DT_RELA) lists at " + hex(strings) +
             " lies outside the module's code"},
        {"initialisation list entry that no relocation fills",
         [&](Image& m) { m.put(rela, m.get(rela + binding * 24, 8), 8); },
         "entry 0 of the initialisation functions (DT_INIT_ARRAY) is filled by no relocation"},
        {"needed library's name outside the string table",
         [&](Image& m) { m.put(m.dynamicValueAt(kDynamicNeeded), 0x7fffffff, 8); },
         "a library name or search path of the dynamic section lies outside the dynamic string table"},
        {"symbol's name outside the string table", [&](Image& m) { m.put(symbols + bound * 24, 0x7fffffff, 4); },
         "the name of " + boundName + " lies outside the dynamic string table"},
        {"imported function made the module's own indirect one, outside its code",
         [&](Image& m) {
             // Section 1 turns the import into a definition, and its value, the string table's
             // address, puts the resolver outside the code.
             m.put(symbols + bound * 24 + 4, 0x1a, 1);  // a global indirect function
             m.put(symbols + bound * 24 + 6, 1, 2);
             m.put(symbols + bound * 24 + 8, strings, 8);
         },
         boundName + ", an indirect function, has its resolver at " + hex(strings) + ", outside the module's code"},
        {"imported function made the module's own, outside its memory",
         [&](Image& m) {
             // Defined again, but at 2^40, which the message prints as 0x10000000000.
             m.put(symbols + bound * 24 + 4, 0x12, 1);  // a global function
             m.put(symbols + bound * 24 + 6, 1, 2);
             m.put(symbols + bound * 24 + 8, kFar, 8);
         },
         boundName + " lies at " + hex(kFar) + ", outside the module's memory"},
        {"import made local",
         [&](Image& m) { m.put(symbols + bound * 24 + 4, m.get(symbols + bound * 24 + 4, 1) & 0xf, 1); },
         boundName + " is imported, but local: the loader would take the module's start for it (" + bindingName +
             " names it)"},
        {"import made hidden", [&](Image& m) { m.put(symbols + bound * 24 + 5, 2, 1); },
         boundName + " is imported, but not of default visibility: the loader would take the module's start for it"},
        {"import made protected", [&](Image& m) { m.put(symbols + bound * 24 + 5, 3, 1); },
         boundName + " is imported, but not of default visibility"},
        {"PLT's address table in the code", [&](Image& m) { m.put(m.dynamicValueAt(kDynamicPltGot), init, 8); },
         "the PLT's table of addresses (DT_PLTGOT) lies outside the module's writable memory"},
    };
    // The undamaged module must read without error first.
    ASSERT_EQ(readingError(fileBytes(FAKE_EFFECT_PATH)), "");
    for (const Case& c : cases) {
        // A fresh copy for each case.
        Image image = whole;
        c.apply(image);
        const std::string error = readingError(image.bytes());
        EXPECT_EQ(error.rfind("sample: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// Damage to the segments that the system loader maps, and to the thread-local data it sets up for each
// thread, in a small module with thread-local data: each would crash the loader, or end the process
// without a word from the host.
TEST(ElfFile, RefusesDamagedSegmentsWithOneClearError) {
    using namespace Testing;
    using Image = ModuleImage;
    // A module with thread-local data; tls, first and second are positions of program headers,
    // read with get at the field offsets the constants name.
    const Image whole(THREAD_LOCAL_MODULE_PATH);
    const std::uint64_t tls = whole.segmentAt(kSegmentThreadLocal);
    const std::uint64_t first = whole.segmentAt(kSegmentLoad, 0);
    const std::uint64_t second = whole.segmentAt(kSegmentLoad, 1);
    const std::uint64_t image = whole.get(tls + kSegmentFileSize, 8);
    const std::uint64_t size = whole.get(tls + kSegmentMemorySize, 8);
    const std::uint64_t alignment = whole.get(tls + kSegmentAlignment, 8);
    // The first case expects its error only when the image holds file bytes.
    ASSERT_GT(image, 0u);
    // A program header's index from its position: minus the table offset at byte 32, divided by
    // 56; a header at 120 in a table at 64 gives "1".
    const auto index = [&](std::uint64_t header) { return std::to_string((header - whole.get(32, 8)) / 56); };
    // 2^40, printed as 0x10000000000 and 1099511627776 in the messages.
    constexpr std::uint64_t kTebibyte = std::uint64_t(1) << 40;
    struct Case {
        const char* what;
        std::function<void(Image&)> apply;
        std::string message;  // empty: the damage leaves a module that the loader handles
    };
    // Cases with an empty message must read with no error at all. Memory of kMaxThreadLocalBytes
    // minus the alignment passes and one byte more fails, so the cases put the limit at memory
    // plus alignment.
    const Case cases[] = {
        {"thread-local image moved outside every loadable segment",
         [&](Image& m) { m.put(tls + kSegmentAddress, kTebibyte, 8); },
         "the image of the thread-local data (PT_TLS), " + std::to_string(image) +
             " bytes at 0x10000000000, lies outside the loadable segments"},
        {"thread-local data of a tebibyte", [&](Image& m) { m.put(tls + kSegmentMemorySize, kTebibyte, 8); },
         "the thread-local data (PT_TLS) asks for 1099511627776 bytes aligned to " + std::to_string(alignment) +
             " for each thread, more than the 1 GiB that the host allows"},
        {"thread-local data aligned to a tebibyte", [&](Image& m) { m.put(tls + kSegmentAlignment, kTebibyte, 8); },
         "the thread-local data (PT_TLS) asks for " + std::to_string(size) +
             " bytes aligned to 1099511627776 for each thread"},
        {"thread-local data of the most the host allows",
         [&](Image& m) { m.put(tls + kSegmentMemorySize, ElfFile::kMaxThreadLocalBytes - alignment, 8); }, ""},
        {"thread-local data of a byte more",
         [&](Image& m) { m.put(tls + kSegmentMemorySize, ElfFile::kMaxThreadLocalBytes - alignment + 1, 8); },
         "more than the 1 GiB that the host allows"},
        {"thread-local data aligned to 24", [&](Image& m) { m.put(tls + kSegmentAlignment, 24, 8); },
         "the thread-local data (PT_TLS) asks for an alignment of 24, not a power of two"},
        {"thread-local data without alignment", [&](Image& m) { m.put(tls + kSegmentAlignment, 0, 8); }, ""},
        {"thread-local image larger than its memory", [&](Image& m) { m.put(tls + kSegmentFileSize, size + 1, 8); },
         "the thread-local data (PT_TLS) holds more file bytes than memory"},
        {"thread-local data of no memory (which the loader skips)",
         [&](Image& m) {
             // Zero memory and zero file bytes: the address may then lie anywhere and the module
             // still passes.
             m.put(tls + kSegmentMemorySize, 0, 8);
             m.put(tls + kSegmentFileSize, 0, 8);
             m.put(tls + kSegmentAddress, kTebibyte, 8);
         },
         ""},
        {"first loadable segment grown a mebibyte over the next",
         [&](Image& m) {
             // Distance from the first loadable segment's start to the second's.
             const std::uint64_t reach = m.get(second + kSegmentAddress, 8) - m.get(first + kSegmentAddress, 8);
             // The first now reaches a mebibyte past the second's start.
             m.put(first + kSegmentMemorySize, reach + (1u << 20), 8);
         },
         "loadable segment " + index(second) + " starts on the pages of loadable segment " + index(first) +
             " or before them"},
        {"first loadable segment grown to the next one's page",
         [&](Image& m) {
             // Ends one byte into the page that holds the second's start: with the first at 0 and
             // a reach of 0x2340, size 0x2001 ends inside 0x2000 to 0x2fff.
             const std::uint64_t reach = m.get(second + kSegmentAddress, 8) - m.get(first + kSegmentAddress, 8);
             m.put(first + kSegmentMemorySize, reach - reach % 4096 + 1, 8);
         },
         "loadable segment " + index(second) + " starts on the pages of loadable segment " + index(first)},
        {"first loadable segment grown to just before the next one's page",
         [&](Image& m) {
             // Ends exactly at that page's start, 0x2000 for a reach of 0x2340, so the segments
             // share no page and the module passes.
             const std::uint64_t reach = m.get(second + kSegmentAddress, 8) - m.get(first + kSegmentAddress, 8);
             m.put(first + kSegmentMemorySize, reach - reach % 4096, 8);
         },
         ""},
        {"loadable segments out of order",
         [&](Image& m) {
             // Swaps all 56 bytes of the two headers, one byte at a time, so the higher segment
             // comes first.
             for (std::uint64_t byte = 0; byte < 56; ++byte) {
                 const std::uint64_t kept = m.get(first + byte, 1);
                 m.put(first + byte, m.get(second + byte, 1), 1);
                 m.put(second + byte, kept, 1);
             }
         },
         "loadable segment " + index(second) + " starts on the pages of loadable segment " + index(first)},
        {"loadable segment ending past the address space",
         [&](Image& m) { m.put(second + kSegmentMemorySize, ~std::uint64_t(0) - 4096, 8); },
         "loadable segment " + index(second) + " ends past the end of the address space"},
    };
    // The undamaged module must read without error first.
    ASSERT_EQ(readingError(whole.bytes()), "");
    for (const Case& c : cases) {
        Image damaged = whole;
        c.apply(damaged);
        const std::string error = readingError(damaged.bytes());
        // Damage the loader handles must give no error, not even an unrelated one.
        if (c.message.empty()) {
            EXPECT_EQ(error, "") << c.what;
            continue;
        }
        EXPECT_EQ(error.rfind("sample: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// Modules in forms that the system loader loads, as linkers and assemblers make them: each passes the
// checks, loads, and its symbol is found.
TEST(ElfFile, LetsThroughWhatTheSystemLoaderLoads) {
    // Each module with a symbol it must export and, once loaded, show.
    const std::pair<const char*, const char*> modules[] = {
        {FAKE_EFFECT_PATH, "EntryPointFunc"},
        {THREAD_LOCAL_MODULE_PATH, "next_count"},
        {FUNCTION_AT_CODE_END_PATH, "code_end"},  // a function of no size, where the code ends
        {FUNCTION_IN_READ_ONLY_DATA_PATH, "code_template"},
        {FAKE_EFFECT_IFUNC_ENTRY_PATH, "EntryPointFunc"},  // an indirect function
        {FAKE_EFFECT_LABEL_ENTRY_PATH, "EntryPointFunc"},  // an untyped label
    };
    for (const auto& [path, name] : modules) {
        try {
            // Open, require the function, load, then look it up, the same steps the host takes. A
            // HostError at any step is reported with the path, and the loop goes on.
            const auto file = openModule(path);
            file->requireOwnFunction(name);
            const auto module = file->load();
            EXPECT_NE(module->findSymbol(name), nullptr) << path;
        } catch (const HostError& error) {
            // ADD_FAILURE marks the test failed without leaving the loop.
            ADD_FAILURE() << path << ": " << error.what();
        }
    }
}

// Resident memory of this process, in bytes.
std::uint64_t residentBytes() {
    // The second field of statm is the count of resident pages, multiplied by the page size; if
    // the file cannot be read, both values stay 0.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * std::uint64_t(sysconf(_SC_PAGESIZE));
}

// A module with a section of zero bytes larger than a gibibyte, as a debug section may be, held in a hole
// of the file (so it takes no disk): the file is mapped, not read, and its checks touch only the pages
// that they look at.
TEST(ElfFile, ChecksAModuleOfAnySizeWithoutReadingItWhole) {
    const Testing::ScratchFolder folder;
    std::vector<std::uint8_t> bytes = fileBytes(FAKE_EFFECT_PATH);
    // Where the section table sits and how many headers it has, from bytes 40 and 60.
    const std::uint64_t sections = get(bytes, 40, 8);
    const std::uint64_t count = get(bytes, 60, 2);
    // A copy of the table, to be moved past the hole.
    std::vector<std::uint8_t> table(bytes.begin() + std::ptrdiff_t(sections),
                                    bytes.begin() + std::ptrdiff_t(sections + count * 64));
    // End of file rounded up to a 4096-byte page: 15000 becomes 16384.
    const std::uint64_t hugeAt = (bytes.size() + 4095) / 4096 * 4096;
    const std::uint64_t hugeSize = (std::uint64_t(5) << 30) / 4;  // 1.25 GiB
    // The new header goes last, so existing indices, including the name table index at byte 62,
    // stay right.
    table.resize(table.size() + 64, 0);
    put(table, count * 64 + 4, 1, 4);  // PROGBITS, without a name
    // Offset and size: the contents fill the hole from hugeAt.
    put(table, count * 64 + 24, hugeAt, 8);
    put(table, count * 64 + 32, hugeSize, 8);
    // The file header now sends the reader to a table after the hole; the old table stays in the
    // bytes, unused.
    put(bytes, 40, hugeAt + hugeSize, 8);
    put(bytes, 60, count + 1, 2);
    const std::string path = folder.file("huge.so");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Extends the file with zeros up to the table's new place; on file systems with sparse files
    // this takes no disk.
    std::filesystem::resize_file(path, hugeAt + hugeSize);
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
    // The file must really pass a gibibyte for the test to mean anything.
    ASSERT_GT(std::filesystem::file_size(path), std::uint64_t(1) << 30);

    // Resident memory before the checks; growth under 64 MiB shows the zero section was not read.
    const std::uint64_t residentBefore = residentBytes();
    const ElfFile file = ElfFile::read(path);
    // The same .pipl as the fixture, so the added section changed nothing the reader looks at.
    EXPECT_EQ(file.section(".pipl"), ElfFile::read(FAKE_EFFECT_PATH).section(".pipl"));
    EXPECT_TRUE(file.exportsOwnFunction("EntryPointFunc"));
    EXPECT_LT(residentBytes(), residentBefore + (std::uint64_t(64) << 20));
    // The system loader must load the large module too.
    const auto module = openModule(path)->load();
    EXPECT_NE(module->findSymbol("EntryPointFunc"), nullptr);
}

// Cuts of a real module, at offsets spread over the whole file and at the edges of its headers.
std::vector<std::size_t> cuts(std::size_t size) {
    // Fixed offsets around the edges of the 64-byte header and a 4096-byte page, 127 spread ones
    // (size * step / 128, e.g. 128 for a 16384-byte file at step 1), then the last 64 bytes and
    // the last byte; every cut is below the size, so each removes something.
    std::vector<std::size_t> offsets{0, 1, 4, 16, 20, 52, 63, 64, 65, 120, 200, 4095, 4096, 4097};
    for (std::size_t step = 1; step < 128; ++step)
        offsets.push_back(size * step / 128);
    offsets.push_back(size - 64);
    offsets.push_back(size - 1);
    return offsets;
}

bool isCutShortError(const std::string& error) {
    // Either the cut falls inside a header, a table or some contents, or it leaves too little for
    // the magic and the header.
    return error.find("runs past the end of the file") != std::string::npos ||
           error.find("not an ELF file") != std::string::npos;
}

TEST(ElfFile, RefusesTheFixtureModuleCutShortAnywhere) {
    const std::vector<std::uint8_t> whole = fileBytes(FAKE_EFFECT_PATH);
    // Above 8192 bytes, so the fixed cuts up to 4097 fall well inside the file.
    ASSERT_GT(whole.size(), 8192u);
    for (std::size_t cut : cuts(whole.size())) {
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::string error = readingError(bytes);
        EXPECT_TRUE(isCutShortError(error)) << "cut at " << cut << ": " << error;
    }
}

// Without its section table (as a stripped module may come), a cut module is still refused when the cut
// takes bytes of a loadable segment, which the system loader would map past the end of the file.
TEST(ElfFile, RefusesACutModuleWithoutSectionsWhenTheCutReachesItsSegments) {
    std::vector<std::uint8_t> whole = fileBytes(FAKE_EFFECT_PATH);
    ASSERT_GT(whole.size(), 8192u);
    // Zero table offset, count and name index: a file with no sections.
    put(whole, 40, 0, 8);  // no section table
    put(whole, 60, 0, 2);
    put(whole, 62, 0, 2);
    std::uint64_t segmentsEnd = 0;
    // The largest end in the file (the offset at byte 8 plus the file size at 32) over every
    // program header, counted by the 2-byte field at 56.
    for (std::size_t i = 0; i < get(whole, 56, 2); ++i) {
        const std::size_t at = programHeaderAt(whole, i);
        segmentsEnd = std::max(segmentsEnd, get(whole, at + 8, 8) + get(whole, at + 32, 8));
    }
    // Without sections the whole module still reads without error.
    ASSERT_EQ(readingError(whole), "");
    for (std::size_t cut : cuts(whole.size())) {
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::string error = readingError(bytes);
        // Cuts into segment bytes must fail; cuts at or past segmentsEnd leave every segment whole
        // and must pass.
        if (cut < segmentsEnd)
            EXPECT_TRUE(isCutShortError(error)) << "cut at " << cut << ": " << error;
        else
            EXPECT_EQ(error, "") << "cut at " << cut << " leaves every segment whole";
    }
}

// Each with its sentence, and none waits: a pipe with no writer is not opened for a read that would block.
TEST(ElfFile, NamesTheFileItCannotRead) {
    const Testing::ScratchFolder folder;
    const std::string empty = folder.file("empty.so");
    // A temporary stream creates the file and closes it at once, leaving zero bytes.
    std::ofstream{empty};
    const std::string pipe = folder.file("pipe.so");
    // A named pipe that no one writes to: opening it for reading would wait for a writer.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Each error is the path, a colon and the problem; for the missing path the problem is the
    // system's text for its error.
    const std::pair<std::string, const char*> cases[] = {
        {"/nonexistent/module.so", "No such file or directory"},
        {"/", "not a regular file"},
        {pipe, "not a regular file"},
        {empty, "not an ELF file"},  // nothing to map
    };
    for (const auto& [path, problem] : cases) {
        try {
            ElfFile::read(path);
            // Reached only when read returns without throwing.
            ADD_FAILURE() << path << ": accepted";
        } catch (const HostError& error) {
            // Compared whole, so nothing may be added around the path and the problem.
            EXPECT_EQ(std::string(error.what()), path + ": " + problem);
        }
    }
}

}  // namespace
}  // namespace Brightloom::EffectHost
