// A reader for the shared objects this host loads: 64-bit little-endian ELF files built for the machine the
// host runs on. Reading checks every header that the reader or the system loader takes from the file
// against the file's length (file header, program headers and their segments, section headers, string
// tables), and what the system loader follows from the dynamic segment (its tables, their counts and
// every relocation's target) against the file's loadable segments, so that a truncated or corrupted
// module gets one clear error before dlopen maps any of it. These checks catch damaged files; a module is
// code that runs in the host's process, and a hostile one is not stopped by them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Brightloom::EffectHost {

struct DynamicSymbol {
    std::string name;
    std::uint8_t binding = 0;        // 0 local, 1 global, 2 weak
    std::uint8_t type = 0;           // 0 none, 1 object, 2 function, ...
    std::uint8_t visibility = 0;     // 0 default, 1 internal, 2 hidden, 3 protected
    std::uint16_t sectionIndex = 0;  // 0: undefined (imported), 0xfff1: absolute
    bool defined() const { return sectionIndex != 0; }
};

class ElfFile {
public:
    // Files larger than this are refused rather than read into memory.
    static constexpr std::uint64_t kMaxFileBytes = std::uint64_t(1) << 30;

    // Reads and checks the file; throws HostError naming the file and the problem.
    static ElfFile read(const std::string& path);
    // Checks the bytes of a file; throws HostError naming `label` and the problem.
    explicit ElfFile(std::vector<std::uint8_t> bytes, std::string label = "ELF data");

    // The file bytes of the section with this name; nullopt when there is none. A section without file
    // bytes (such as .bss) gives an empty vector.
    std::optional<std::vector<std::uint8_t>> section(const std::string& name) const;
    // Every named entry of the dynamic symbol table (.dynsym), in table order.
    std::vector<DynamicSymbol> dynamicSymbols() const;
    // True when the file itself defines and exports a function of this name: a global or weak function
    // symbol of default or protected visibility in .dynsym, defined in one of the file's sections. An
    // imported name (such as a C library function) is not one.
    bool exportsOwnFunction(const std::string& name) const;

private:
    struct Segment {
        std::uint32_t type;
        std::uint32_t flags;  // 1 executable, 2 writable, 4 readable
        std::uint64_t offset;
        std::uint64_t address;
        std::uint64_t fileSize;
        std::uint64_t memorySize;
    };
    // What the system loader reads through the dynamic segment, checked against the loadable segments
    // (elf_dynamic_check.cpp).
    class DynamicCheck;
    void checkDynamic(const Segment& dynamic, const std::vector<Segment>& loads) const;

    struct Section {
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
    std::size_t namesIndex_ = 0;  // the section name table; 0 (the null section) when sections have no names

    void checkFileHeader() const;
    void checkSegments() const;
    void readSections();
    // Calls visit(string table, name offset, symbol without its name) for each entry of .dynsym.
    template <class Visit>
    void visitDynamicSymbols(Visit visit) const;
    std::uint64_t read16(std::uint64_t offset) const;
    std::uint64_t read32(std::uint64_t offset) const;
    std::uint64_t read64(std::uint64_t offset) const;
    void require(std::uint64_t offset, std::uint64_t size, const std::string& what) const;
    void requireStringTable(const Section& table, const char* what) const;
    bool nameIs(const Section& table, std::uint64_t offset, const std::string& name) const;
    std::string stringAt(const Section& table, std::uint64_t offset) const;
    [[noreturn]] void fail(const std::string& problem) const;
};

}  // namespace Brightloom::EffectHost
