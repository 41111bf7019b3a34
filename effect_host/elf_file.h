// A reader for the shared objects this host loads: 64-bit little-endian ELF files built for the machine the
// host runs on. Reading checks every header that the reader or the system loader takes from the file
// against the file's length (file header, program headers and their segments, section headers, string
// tables), the loadable segments' order in memory, the thread-local data that the loader sets up for each
// thread, and what the system loader follows from the dynamic segment (its tables, their counts, every
// relocation's target and symbol) against the file's loadable segments, so that a truncated or corrupted
// module gets one clear error before dlopen maps any of it. Each check asks only what the loader needs: a
// module that the loader handles passes. These checks catch damaged files; a module is
// code that runs in the host's process, and a hostile one is not stopped by them.
#pragma once

#include "effect_host/mapped_file.h"

#include <cstdint>
#include <memory>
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
    // The most memory that a module's thread-local data may take for each thread (its size and alignment):
    // the system loader allocates and clears that much for every thread that touches it, and ends the
    // process when it cannot.
    static constexpr std::uint64_t kMaxThreadLocalBytes = std::uint64_t(1) << 30;

    // Maps the file (reading only the pages that the checks look at, so a file of any size that the system
    // can map is checked) and checks it; throws HostError naming the file and the problem.
    static ElfFile read(const std::string& path);
    // Checks the bytes of a file; throws HostError naming `label` and the problem.
    explicit ElfFile(std::vector<std::uint8_t> bytes, std::string label = "ELF data");

    // The file bytes of the section with this name; nullopt when there is none. A section without file
    // bytes (such as .bss) gives an empty vector.
    std::optional<std::vector<std::uint8_t>> section(const std::string& name) const;
    // Every named entry of the dynamic symbol table (.dynsym), in table order.
    std::vector<DynamicSymbol> dynamicSymbols() const;
    // True when the file itself defines and exports a function of this name: a global or weak function
    // symbol (or an indirect one, or an untyped one, such as an assembler label: the system loader finds
    // each) of default or protected visibility in .dynsym, defined in one of the file's sections. An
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
        std::uint64_t alignment;
    };
    // What the system loader reads through the dynamic segment, checked against the loadable segments
    // (elf_dynamic_check.cpp).
    class DynamicCheck;
    void checkDynamic(const Segment& dynamic, const std::vector<Segment>& loads) const;
    // [address, address + size) lies in the memory of one loadable segment that has all of `flags`.
    static bool holds(const std::vector<Segment>& loads, std::uint64_t address, std::uint64_t size,
                      std::uint32_t flags);
    // "0x" and the value's hexadecimal digits, as messages give addresses.
    static std::string hex(std::uint64_t value);

    struct Section {
        std::uint64_t nameOffset;
        std::uint32_t type;
        std::uint64_t offset;
        std::uint64_t size;
        std::uint32_t link;
        std::uint64_t entrySize;
    };

    ElfFile(FileBytes bytes, std::string label);

    std::shared_ptr<const std::uint8_t> bytes_;  // held in memory or mapped from the file; null when empty
    std::uint64_t size_ = 0;
    std::string label_;
    std::vector<Section> sections_;
    std::size_t namesIndex_ = 0;  // the section name table; 0 (the null section) when sections have no names

    void checkFileHeader() const;
    void checkSegments() const;
    void checkLoadOrder(const std::vector<Segment>& segments) const;
    void checkThreadLocal(const Segment& segment, const std::vector<Segment>& loads) const;
    void readSections();
    // Calls visit(string table, name offset, symbol without its name) for each entry of .dynsym.
    template <class Visit>
    void visitDynamicSymbols(Visit visit) const;
    std::uint8_t byte(std::uint64_t offset) const { return bytes_.get()[offset]; }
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
