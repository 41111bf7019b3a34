// A reader for 64-bit little-endian ELF files (shared objects as built for x86-64 Linux): named sections and
// the dynamic symbol table. Every offset and size taken from the file is checked against the file's length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Brightloom::EffectHost {

struct DynamicSymbol {
    std::string name;
    std::uint8_t binding = 0;       // 0 local, 1 global, 2 weak
    std::uint8_t type = 0;          // 0 none, 1 object, 2 function, ...
    std::uint16_t sectionIndex = 0; // 0: undefined (imported), 0xfff1: absolute
    bool defined() const { return sectionIndex != 0; }
};

class ElfFile {
public:
    // Files larger than this are refused rather than read into memory.
    static constexpr std::uint64_t kMaxFileBytes = std::uint64_t(1) << 30;

    // Reads and checks the file; throws HostError naming the file and the problem.
    static ElfFile read(const std::string& path);
    // Checks the bytes of a file; throws HostError when they are not a 64-bit little-endian ELF file.
    explicit ElfFile(std::vector<std::uint8_t> bytes, std::string label = "ELF data");

    std::vector<std::string> sectionNames() const;
    // The file bytes of the section with this name; nullopt when there is none. A section without file
    // bytes (such as .bss) gives an empty vector.
    std::optional<std::vector<std::uint8_t>> section(const std::string& name) const;
    // Every named entry of the dynamic symbol table (.dynsym), in table order.
    std::vector<DynamicSymbol> dynamicSymbols() const;

private:
    struct Section {
        std::string name;
        std::uint64_t nameOffset;
        std::uint32_t type;
        std::uint64_t offset;
        std::uint64_t size;
        std::uint32_t link;
        std::uint64_t entrySize;
    };

    std::vector<std::uint8_t> bytes_;
    std::string label_;
    std::vector<Section> sections_;

    std::uint64_t read16(std::uint64_t offset) const;
    std::uint64_t read32(std::uint64_t offset) const;
    std::uint64_t read64(std::uint64_t offset) const;
    void require(std::uint64_t offset, std::uint64_t size, const char* what) const;
    std::string stringAt(const Section& table, std::uint64_t offset) const;
    [[noreturn]] void fail(const std::string& problem) const;
};

}  // namespace Brightloom::EffectHost
