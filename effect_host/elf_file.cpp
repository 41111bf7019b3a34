#include "effect_host/elf_file.h"

#include "effect_host/host_error.h"

#include <fstream>

namespace Brightloom::EffectHost {

namespace {

// Offsets of the ELF64 records' fields (file header, section header, symbol).
constexpr std::uint64_t kHeaderSize = 64;
constexpr std::uint64_t kSectionTableOffset = 40;
constexpr std::uint64_t kSectionEntrySizeField = 58;
constexpr std::uint64_t kSectionCountField = 60;
constexpr std::uint64_t kSectionNamesIndexField = 62;
constexpr std::uint64_t kSectionHeaderSize = 64;
constexpr std::uint64_t kSymbolSize = 24;

constexpr std::uint32_t kSectionTypeNoBits = 8;
constexpr std::uint32_t kSectionTypeDynamicSymbols = 11;
constexpr std::uint64_t kExtendedIndex = 0xffff;

}  // namespace

ElfFile ElfFile::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw HostError("cannot open " + path);
    const std::streamoff length = in.tellg();
    if (length < 0 || std::uint64_t(length) > kMaxFileBytes)
        throw HostError(path + ": file too large to inspect");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length))
        throw HostError("cannot read " + path);
    return ElfFile(std::move(bytes), path);
}

ElfFile::ElfFile(std::vector<std::uint8_t> bytes, std::string label) : bytes_(std::move(bytes)), label_(std::move(label)) {
    require(0, kHeaderSize, "file header");
    if (bytes_[0] != 0x7f || bytes_[1] != 'E' || bytes_[2] != 'L' || bytes_[3] != 'F')
        fail("not an ELF file");
    if (bytes_[4] != 2)
        fail("not a 64-bit ELF file");
    if (bytes_[5] != 1)
        fail("not a little-endian ELF file");

    const std::uint64_t tableOffset = read64(kSectionTableOffset);
    const std::uint64_t entrySize = read16(kSectionEntrySizeField);
    std::uint64_t count = read16(kSectionCountField);
    std::uint64_t namesIndex = read16(kSectionNamesIndexField);
    if (tableOffset == 0)
        return;  // no section table: nothing to find
    if (entrySize < kSectionHeaderSize)
        fail("section header entries too small");
    require(tableOffset, kSectionHeaderSize, "section table");
    // Files with very many sections keep the real count and names index in section 0.
    if (count == 0)
        count = read64(tableOffset + 32);
    if (namesIndex == kExtendedIndex)
        namesIndex = read32(tableOffset + 40);
    if (count > (bytes_.size() - tableOffset) / entrySize)
        fail("section table runs past the end of the file");

    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = tableOffset + i * entrySize;
        Section section;
        section.nameOffset = read32(at);
        section.type = static_cast<std::uint32_t>(read32(at + 4));
        section.offset = read64(at + 24);
        section.size = read64(at + 32);
        section.link = static_cast<std::uint32_t>(read32(at + 40));
        section.entrySize = read64(at + 56);
        if (section.type != kSectionTypeNoBits)
            require(section.offset, section.size, "section contents");
        sections_.push_back(section);
    }
    if (namesIndex >= sections_.size())
        fail("section name table index out of range");
    const Section names = sections_[namesIndex];
    for (Section& section : sections_)
        section.name = stringAt(names, section.nameOffset);
}

std::vector<std::string> ElfFile::sectionNames() const {
    std::vector<std::string> names;
    for (const Section& section : sections_)
        names.push_back(section.name);
    return names;
}

std::optional<std::vector<std::uint8_t>> ElfFile::section(const std::string& name) const {
    for (const Section& section : sections_) {
        if (section.name != name)
            continue;
        if (section.type == kSectionTypeNoBits)
            return std::vector<std::uint8_t>();
        const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(section.offset);
        return std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(section.size));
    }
    return std::nullopt;
}

std::vector<DynamicSymbol> ElfFile::dynamicSymbols() const {
    std::vector<DynamicSymbol> symbols;
    for (const Section& table : sections_) {
        if (table.type != kSectionTypeDynamicSymbols)
            continue;
        if (table.entrySize != kSymbolSize)
            fail("unexpected dynamic symbol size");
        if (table.link >= sections_.size())
            fail("dynamic symbol string table index out of range");
        const Section& strings = sections_[table.link];
        for (std::uint64_t at = table.offset; at + kSymbolSize <= table.offset + table.size; at += kSymbolSize) {
            DynamicSymbol symbol;
            symbol.name = stringAt(strings, read32(at));
            if (symbol.name.empty())
                continue;
            const std::uint64_t info = bytes_[at + 4];
            symbol.binding = static_cast<std::uint8_t>(info >> 4);
            symbol.type = static_cast<std::uint8_t>(info & 0xf);
            symbol.sectionIndex = static_cast<std::uint16_t>(read16(at + 6));
            symbols.push_back(symbol);
        }
    }
    return symbols;
}

std::uint64_t ElfFile::read16(std::uint64_t offset) const {
    require(offset, 2, "field");
    return std::uint64_t(bytes_[offset]) | std::uint64_t(bytes_[offset + 1]) << 8;
}

std::uint64_t ElfFile::read32(std::uint64_t offset) const {
    return read16(offset) | read16(offset + 2) << 16;
}

std::uint64_t ElfFile::read64(std::uint64_t offset) const {
    return read32(offset) | read32(offset + 4) << 32;
}

void ElfFile::require(std::uint64_t offset, std::uint64_t size, const char* what) const {
    if (offset > bytes_.size() || size > bytes_.size() - offset)
        fail(std::string(what) + " runs past the end of the file");
}

std::string ElfFile::stringAt(const Section& table, std::uint64_t offset) const {
    if (table.type == kSectionTypeNoBits || offset >= table.size)
        fail("string offset out of range");
    std::string text;
    for (std::uint64_t at = table.offset + offset; at < table.offset + table.size; ++at) {
        if (bytes_[at] == 0)
            return text;
        text.push_back(static_cast<char>(bytes_[at]));
    }
    fail("unterminated string");
}

void ElfFile::fail(const std::string& problem) const {
    throw HostError(label_ + ": " + problem);
}

}  // namespace Brightloom::EffectHost
