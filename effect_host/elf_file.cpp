/*
 * Checks a 64-bit little-endian ELF shared object built for this machine, then answers lookups of
 * its sections and dynamic symbols. The constructor runs the checks in a fixed order. The file
 * header comes first, since every later read takes its offsets from it; then the program headers
 * and their segments; then the section headers, whose entries fill sections_ and namesIndex_ for
 * the lookups. Multi-byte fields are read through read16, read32 and read64, which bound each read
 * by size_. Every failed check throws HostError through fail, with label_ in front of the message.
 */
#include "effect_host/elf_file.h"

#include "effect_host/host_error.h"
#include "effect_host/mapped_file.h"
#include "effect_host/shown_text.h"

#include <unistd.h>

#include <charconv>
#include <cstring>

namespace Brightloom::EffectHost {

namespace {

// The machine this host runs on: the only one whose modules it can load.
#if defined(__x86_64__) || defined(_M_X64)
constexpr std::uint64_t kThisMachine = 62;  // EM_X86_64
constexpr const char* kThisMachineName = "x86-64";
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr std::uint64_t kThisMachine = 183;  // EM_AARCH64
constexpr const char* kThisMachineName = "AArch64";
#else
#error "the stand-in host knows no ELF machine number for this processor"
#endif

// Offsets of the ELF64 records' fields (file header, program header, section header, symbol).
constexpr std::uint64_t kHeaderSize = 64;
constexpr std::uint64_t kTypeField = 16;
constexpr std::uint64_t kMachineField = 18;
constexpr std::uint64_t kVersionField = 20;
constexpr std::uint64_t kProgramTableField = 32;
constexpr std::uint64_t kSectionTableField = 40;
constexpr std::uint64_t kProgramEntrySizeField = 54;
constexpr std::uint64_t kProgramCountField = 56;
constexpr std::uint64_t kSectionEntrySizeField = 58;
constexpr std::uint64_t kSectionCountField = 60;
constexpr std::uint64_t kSectionNamesIndexField = 62;
// Sizes of one ELF64 program header, section header and symbol entry; the reader's field offsets
// assume these layouts.
constexpr std::uint64_t kProgramHeaderSize = 56;
constexpr std::uint64_t kSectionHeaderSize = 64;
constexpr std::uint64_t kSymbolSize = 24;

constexpr std::uint64_t kCurrentVersion = 1;
constexpr std::uint64_t kSharedObject = 3;  // ET_DYN
constexpr std::uint32_t kSegmentLoad = 1;
constexpr std::uint32_t kSegmentDynamic = 2;
constexpr std::uint32_t kSegmentThreadLocal = 7;
constexpr std::uint32_t kSectionTypeNoBits = 8;
constexpr std::uint32_t kSectionTypeDynamicSymbols = 11;
// Used only to test that address arithmetic cannot wrap past the top of the 64-bit address space.
constexpr std::uint64_t kLastAddress = ~std::uint64_t(0);
constexpr std::uint64_t kExtendedIndex = 0xffff;
constexpr std::uint64_t kFirstReservedIndex = 0xff00;  // SHN_LORESERVE: absolute, common, extended, ...

// Symbol binding, type and visibility values that exportsOwnFunction accepts as an exported,
// callable definition.
constexpr std::uint8_t kBindingGlobal = 1;
constexpr std::uint8_t kBindingWeak = 2;
constexpr std::uint8_t kTypeNone = 0;
constexpr std::uint8_t kTypeFunction = 2;
constexpr std::uint8_t kTypeIndirectFunction = 10;
constexpr std::uint8_t kVisibilityDefault = 0;
constexpr std::uint8_t kVisibilityProtected = 3;

// Bytes held in memory, where the vector put them.
FileBytes held(std::vector<std::uint8_t> bytes) {
    // The aliasing shared_ptr points at the vector's first byte but owns the vector, so the bytes
    // live as long as any copy of bytes_. An empty vector may give a null pointer, which is never
    // read because checkFileHeader stops at size_ < 4.
    auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return FileBytes{std::shared_ptr<const std::uint8_t>(owned, owned->data()), owned->size()};
}

}  // namespace

// The mapped bytes and the in-memory vector both reach the private constructor, so both get the
// same checks.
ElfFile ElfFile::read(const std::string& path) { return ElfFile(mapFile(path), path); }

ElfFile::ElfFile(std::vector<std::uint8_t> bytes, std::string label) : ElfFile(held(std::move(bytes)), label) {}

ElfFile::ElfFile(FileBytes bytes, std::string label)
    : bytes_(std::move(bytes.data)), size_(bytes.size), label_(shownText(label)) {
    // Order matters: checkSegments and readSections take their table offsets from the header that
    // checkFileHeader has just validated.
    checkFileHeader();
    checkSegments();
    readSections();
}

void ElfFile::checkFileHeader() const {
    // The magic is tested before require, so a short file that is not ELF at all is reported as
    // such rather than as truncated.
    if (size_ < 4 || byte(0) != 0x7f || byte(1) != 'E' || byte(2) != 'L' || byte(3) != 'F')
        fail("not an ELF file");
    require(0, kHeaderSize, "file header");
    // Identification bytes: class 2 is ELF64, data encoding 1 is little-endian, and both the
    // identification byte and the header's version field must be 1.
    if (byte(4) != 2)
        fail("not a 64-bit ELF file");
    if (byte(5) != 1)
        fail("not a little-endian ELF file");
    if (byte(6) != kCurrentVersion || read32(kVersionField) != kCurrentVersion)
        fail("unknown ELF version");
    if (read16(kTypeField) != kSharedObject)
        fail("not a shared object (ELF type " + std::to_string(read16(kTypeField)) + ")");
    if (read16(kMachineField) != kThisMachine)
        fail("built for ELF machine " + std::to_string(read16(kMachineField)) + ", not for " + kThisMachineName);
}

// The segments that the system loader maps: each must lie in the file (the loader maps file pages, and a
// page past the end faults on its first touch); then what it reads through the dynamic segment.
void ElfFile::checkSegments() const {
    const std::uint64_t tableOffset = read64(kProgramTableField);
    const std::uint64_t entrySize = read16(kProgramEntrySizeField);
    const std::uint64_t count = read16(kProgramCountField);
    // Entries are read at fixed offsets of the 56-byte layout, so any other size is refused. The
    // count is 16 bits, so count * 56 cannot overflow.
    if (entrySize != kProgramHeaderSize)
        fail("program header entries of " + std::to_string(entrySize) + " bytes, expected " +
             std::to_string(kProgramHeaderSize));
    require(tableOffset, count * kProgramHeaderSize, "program header table");

    std::vector<Segment> segments;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = tableOffset + i * kProgramHeaderSize;
        // Program header fields in file order: type, flags, file offset, virtual address, file
        // size, memory size, alignment; the physical address at +24 is skipped.
        const Segment segment{static_cast<std::uint32_t>(read32(at)),
                              static_cast<std::uint32_t>(read32(at + 4)),
                              read64(at + 8),
                              read64(at + 16),
                              read64(at + 32),
                              read64(at + 40),
                              read64(at + 48)};
        const std::string name = (segment.type == kSegmentLoad ? "loadable segment " : "segment ") + std::to_string(i);
        // Every segment, not only loadable ones, must lie in the file; names carry the segment's
        // index in the full table.
        require(segment.offset, segment.fileSize, name);
        if (segment.type == kSegmentLoad && segment.fileSize > segment.memorySize)
            fail(name + " holds more file bytes than memory");
        segments.push_back(segment);
    }
    std::vector<Segment> loads;
    for (const Segment& segment : segments)
        if (segment.type == kSegmentLoad)
            loads.push_back(segment);
    if (loads.empty())
        fail("no loadable segment");
    // The load order check gets the full list so its messages number segments as above; the
    // thread-local and dynamic checks get only the loadable ones.
    checkLoadOrder(segments);
    for (const Segment& segment : segments) {
        if (segment.type == kSegmentThreadLocal)
            checkThreadLocal(segment, loads);
        if (segment.type == kSegmentDynamic)
            checkDynamic(segment, loads);
    }
}

// The loader reserves the memory from the first loadable segment's start to the last one's end, then maps
// each segment into it in turn, whole pages from the file and zero pages after them: a segment before
// the first, past the last or on the pages of another maps over memory that is not the module's (or over
// the module's own), and the process crashes.
void ElfFile::checkLoadOrder(const std::vector<Segment>& segments) const {
    // The running system's page size, since the loader maps and protects whole pages.
    const std::uint64_t page = std::uint64_t(sysconf(_SC_PAGESIZE));
    std::uint64_t previousEnd = 0;  // the end of the pages of the loadable segment before, rounded up
    std::string previous;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& load = segments[i];
        if (load.type != kSegmentLoad)
            continue;
        const std::string name = "loadable segment " + std::to_string(i);
        const std::uint64_t start = load.address / page * page;
        // Guarantees address + memorySize + page - 1 fits in 64 bits, so the rounding below cannot
        // wrap.
        if (load.memorySize > kLastAddress - (page - 1) || load.address > kLastAddress - (page - 1) - load.memorySize)
            fail(name + " ends past the end of the address space");
        // Example with 4096-byte pages: a segment at 0x1234 of 0x100 bytes leaves previousEnd =
        // 0x2000. A next segment at 0x1f00 starts on page 0x1000, which is below 0x2000, so it
        // fails. The first loadable segment is never compared.
        if (!previous.empty() && start < previousEnd)
            fail(name + " starts on the pages of " + previous + " or before them (loadable segments must follow " +
                 "one another in memory)");
        previousEnd = (load.address + load.memorySize + page - 1) / page * page;
        previous = name;
    }
}

// The loader copies the thread-local data's first bytes (its image) from the module's memory for each
// thread, clears the rest, and allocates the whole with the alignment asked for; a segment with no memory
// it skips.
void ElfFile::checkThreadLocal(const Segment& segment, const std::vector<Segment>& loads) const {
    // A segment with no memory gives the loader nothing to allocate or copy, so none of its fields
    // matter.
    if (segment.memorySize == 0)
        return;
    const std::string what = "the thread-local data (PT_TLS)";
    if (segment.fileSize > segment.memorySize)
        fail(what + " holds more file bytes than memory");
    // Alignments 0 and 1 mean none; otherwise one bit must be set. For example, 16 & 15 is 0 and
    // passes, while 24 & 23 is 16 and fails.
    if (segment.alignment > 1 && (segment.alignment & (segment.alignment - 1)) != 0)
        fail(what + " asks for an alignment of " + std::to_string(segment.alignment) + ", not a power of two");
    // Written as two tests so that memorySize + alignment ≤ kMaxThreadLocalBytes is checked
    // without overflow. For example, 4096 bytes aligned to 64 pass.
    if (segment.memorySize > kMaxThreadLocalBytes || segment.alignment > kMaxThreadLocalBytes - segment.memorySize)
        fail(what + " asks for " + std::to_string(segment.memorySize) + " bytes aligned to " +
             std::to_string(segment.alignment) + " for each thread, more than the " +
             std::to_string(kMaxThreadLocalBytes >> 30) + " GiB that the host allows");
    // Flags 0 accepts any loadable segment; the image only has to lie in loaded memory.
    if (segment.fileSize != 0 && !holds(loads, segment.address, segment.fileSize, 0))
        fail("the image of " + what + ", " + std::to_string(segment.fileSize) + " bytes at " + hex(segment.address) +
             ", lies outside the loadable segments");
}

std::string ElfFile::hex(std::uint64_t value) {
    char digits[16];
    // Sixteen characters hold any 64-bit value in base 16; to_chars writes lowercase digits, so
    // 4096 gives "0x1000".
    const auto written = std::to_chars(digits, digits + sizeof digits, value, 16);
    return "0x" + std::string(digits, written.ptr);
}

bool ElfFile::holds(const std::vector<Segment>& loads, std::uint64_t address, std::uint64_t size, std::uint32_t flags) {
    for (const Segment& load : loads) {
        // A zero `flags` matches every segment's flags, so only the address range decides.
        if (address < load.address || (load.flags & flags) != flags)
            continue;
        const std::uint64_t start = address - load.address;
        // Computed from the offset into the segment, so nothing wraps. For example, a segment at
        // 0x1000 of 0x200 bytes holds 0x100 bytes at 0x1100: start is 0x100, and 0x100 ≤ 0x200 -
        // 0x100.
        if (start <= load.memorySize && size <= load.memorySize - start)
            return true;
    }
    return false;
}

void ElfFile::readSections() {
    const std::uint64_t tableOffset = read64(kSectionTableField);
    const std::uint64_t entrySize = read16(kSectionEntrySizeField);
    std::uint64_t count = read16(kSectionCountField);
    std::uint64_t namesIndex = read16(kSectionNamesIndexField);
    // sections_ stays empty and namesIndex_ stays 0, so section() returns nullopt and
    // dynamicSymbols() returns nothing.
    if (tableOffset == 0)
        return;  // no section table: nothing to find
    if (entrySize < kSectionHeaderSize)
        fail("section header entries too small");
    // Section 0 must be readable before its fields are used for extended numbering below.
    require(tableOffset, kSectionHeaderSize, "section table");
    // Files with very many sections keep the real count and names index in section 0.
    if (count == 0)
        count = read64(tableOffset + 32);
    if (namesIndex == kExtendedIndex)
        namesIndex = read32(tableOffset + 40);
    // tableOffset ≤ size_ by the require above and entrySize ≥ 64, so this neither wraps nor
    // divides by zero. For example, a 1000-byte file with the table at 360 fits at most 640 / 64 =
    // 10 entries.
    if (count > (size_ - tableOffset) / entrySize)
        fail("section table runs past the end of the file");

    for (std::uint64_t i = 0; i < count; ++i) {
        // The stride is the file's entry size, so larger entries are stepped past their extra
        // bytes.
        const std::uint64_t at = tableOffset + i * entrySize;
        Section section;
        section.nameOffset = read32(at);
        section.type = static_cast<std::uint32_t>(read32(at + 4));
        section.offset = read64(at + 24);
        section.size = read64(at + 32);
        section.link = static_cast<std::uint32_t>(read32(at + 40));
        section.entrySize = read64(at + 56);
        // NoBits sections occupy no file bytes, so their offset and size are not bounded;
        // section() never reads their bytes.
        if (section.type != kSectionTypeNoBits)
            require(section.offset, section.size, "contents of section " + std::to_string(i));
        sections_.push_back(section);
    }
    // namesIndex_ stays 0, which makes every section() lookup return nullopt.
    if (namesIndex == 0)
        return;  // sections without names
    if (namesIndex >= sections_.size())
        fail("section name table index out of range");
    const Section& names = sections_[namesIndex];
    requireStringTable(names, "section name table");
    // With each name offset inside the table and its last byte zero, nameIs and stringAt stay
    // within the table.
    for (std::size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i].nameOffset >= names.size)
            fail("name of section " + std::to_string(i) + " lies outside the section name table");
    namesIndex_ = static_cast<std::size_t>(namesIndex);
}

std::optional<std::vector<std::uint8_t>> ElfFile::section(const std::string& name) const {
    if (namesIndex_ == 0)
        return std::nullopt;
    // The first section whose name matches wins; later duplicates are never returned.
    for (const Section& section : sections_) {
        if (!nameIs(sections_[namesIndex_], section.nameOffset, name))
            continue;
        if (section.type == kSectionTypeNoBits)
            return std::vector<std::uint8_t>();
        // Within the file, because readSections required offset and size for every section that
        // has file bytes.
        const std::uint8_t* begin = bytes_.get() + section.offset;
        return std::vector<std::uint8_t>(begin, begin + section.size);
    }
    return std::nullopt;
}

template <class Visit>
void ElfFile::visitDynamicSymbols(Visit visit) const {
    // Every dynamic symbol table is visited. Its checks run on each call, so a bad table throws
    // from the lookup, not from the constructor.
    for (const Section& table : sections_) {
        if (table.type != kSectionTypeDynamicSymbols)
            continue;
        if (table.entrySize != kSymbolSize)
            fail("unexpected dynamic symbol size");
        if (table.link >= sections_.size())
            fail("dynamic symbol string table index out of range");
        const Section& strings = sections_[table.link];
        requireStringTable(strings, "dynamic symbol string table");
        // A trailing partial entry is ignored; for example, 100 bytes give 4 entries.
        for (std::uint64_t i = 0; i < table.size / kSymbolSize; ++i) {
            const std::uint64_t at = table.offset + i * kSymbolSize;
            const std::uint64_t nameOffset = read32(at);
            if (nameOffset >= strings.size)
                fail("name of dynamic symbol " + std::to_string(i) + " lies outside its string table");
            DynamicSymbol symbol;  // without its name, which the visitor reads only when it needs it
            // st_info holds the binding in the high nibble and the type in the low one; st_other
            // holds the visibility in its low two bits; st_shndx follows at +6.
            symbol.binding = static_cast<std::uint8_t>(byte(at + 4) >> 4);
            symbol.type = static_cast<std::uint8_t>(byte(at + 4) & 0xf);
            symbol.visibility = static_cast<std::uint8_t>(byte(at + 5) & 0x3);
            symbol.sectionIndex = static_cast<std::uint16_t>(read16(at + 6));
            visit(strings, nameOffset, symbol);
        }
    }
}

std::vector<DynamicSymbol> ElfFile::dynamicSymbols() const {
    std::vector<DynamicSymbol> symbols;
    visitDynamicSymbols([&](const Section& strings, std::uint64_t nameOffset, DynamicSymbol symbol) {
        // stringAt stops at the zero byte that the table's checked last byte guarantees. Empty
        // names, such as that of the null first entry, are dropped.
        symbol.name = stringAt(strings, nameOffset);
        if (!symbol.name.empty())
            symbols.push_back(std::move(symbol));
    });
    return symbols;
}

bool ElfFile::exportsOwnFunction(const std::string& name) const {
    bool exported = false;
    // No early exit: the visit goes on after a match, so a malformed later entry still throws.
    visitDynamicSymbols([&](const Section& strings, std::uint64_t nameOffset, const DynamicSymbol& symbol) {
        const bool visible = symbol.binding == kBindingGlobal || symbol.binding == kBindingWeak;
        // Excludes undefined (0) and reserved indices such as absolute symbols, as well as indices
        // beyond the section table.
        const bool ownSection = symbol.sectionIndex != 0 && symbol.sectionIndex < kFirstReservedIndex &&
                                symbol.sectionIndex < sections_.size();
        const bool exportedVisibility =
            symbol.visibility == kVisibilityDefault || symbol.visibility == kVisibilityProtected;
        const bool callable =
            symbol.type == kTypeFunction || symbol.type == kTypeIndirectFunction || symbol.type == kTypeNone;
        if (visible && ownSection && exportedVisibility && callable && nameIs(strings, nameOffset, name))
            exported = true;
    });
    return exported;
}

std::uint64_t ElfFile::read16(std::uint64_t offset) const {
    require(offset, 2, "field");
    // Little-endian: the bytes 0x3e 0x00 give 62.
    return std::uint64_t(byte(offset)) | std::uint64_t(byte(offset + 1)) << 8;
}

// Each half is bounds-checked by its own read16.
std::uint64_t ElfFile::read32(std::uint64_t offset) const { return read16(offset) | read16(offset + 2) << 16; }

std::uint64_t ElfFile::read64(std::uint64_t offset) const { return read32(offset) | read32(offset + 4) << 32; }

void ElfFile::require(std::uint64_t offset, std::uint64_t size, const std::string& what) const {
    // offset > size_ is tested first so that size_ - offset cannot wrap. For example, with size_
    // 100, offset 96 and size 8, 8 > 4 fails.
    if (offset > size_ || size > size_ - offset)
        fail(what + " runs past the end of the file");
}

// A string table ends with a zero byte, so every string that starts inside it ends inside it.
void ElfFile::requireStringTable(const Section& table, const char* what) const {
    // The empty test also keeps offset + size - 1 from pointing before the table.
    if (table.type == kSectionTypeNoBits || table.size == 0)
        fail(std::string(what) + " is empty");
    if (byte(table.offset + table.size - 1) != 0)
        fail(std::string(what) + " does not end with a zero byte");
}

// Compares in place, so that looking a name up copies nothing however the table is laid out.
bool ElfFile::nameIs(const Section& table, std::uint64_t offset, const std::string& name) const {
    // room is at least 1, since nameOffset < size was checked when the table was read.
    const std::uint64_t room = table.size - offset;  // offset < size, checked when the table was read
    // A match needs room for the name plus its zero terminator. For example, with table size 10
    // and offset 6, room is 4, so "abc" is compared over 3 bytes and byte 9 must be zero.
    if (name.size() >= room)
        return false;
    const std::uint8_t* text = bytes_.get() + table.offset + offset;
    return std::memcmp(text, name.data(), name.size()) == 0 && text[name.size()] == 0;
}

std::string ElfFile::stringAt(const Section& table, std::uint64_t offset) const {
    // Copies up to the first zero byte, which the string table check guarantees before the table's
    // end.
    return std::string(reinterpret_cast<const char*>(bytes_.get() + table.offset + offset));
}

// Every check reports through here, so each message names the file first.
void ElfFile::fail(const std::string& problem) const { throw HostError(label_ + ": " + problem); }

}  // namespace Brightloom::EffectHost
