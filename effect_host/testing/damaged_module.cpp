/*
 * Reads a whole module into memory, finds fields through the little-endian ELF64 tables as a
 * loader does, patches them with put and writes the copy out. The table positions come from the
 * ELF64 file header: program headers at the offset in bytes 32 to 39, their count at 56, section
 * headers at 40, their count at 60. Each lookup walks the tables afresh from the current bytes, so
 * an earlier put can change what a later lookup finds.
 */
#include "effect_host/testing/damaged_module.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Brightloom::EffectHost::Testing {

namespace {

// Entry sizes of ELF64 program headers, section headers and symbols; the two types are PT_DYNAMIC
// and SHT_DYNSYM.
constexpr std::uint64_t kProgramHeaderSize = 56;
constexpr std::uint64_t kSectionHeaderSize = 64;
constexpr std::uint64_t kSymbolSize = 24;
constexpr std::uint32_t kSegmentDynamic = 2;
constexpr std::uint32_t kSectionDynamicSymbols = 11;

}  // namespace

ModuleImage::ModuleImage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Assembles the value least significant byte first; at() throws std::out_of_range past the image.
// For example, bytes 34 12 read with a count of 2 give 0x1234.
std::uint64_t ModuleImage::get(std::uint64_t offset, int bytes) const {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t(bytes_.at(offset + std::uint64_t(i))) << (8 * i);
    return value;
}

void ModuleImage::put(std::uint64_t offset, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        bytes_.at(offset + std::uint64_t(i)) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Returns the dynamic segment's p_offset, at header + 8, which is a file offset and not an
// address.
std::uint64_t ModuleImage::dynamicBegin() const {
    for (std::uint64_t i = 0; i < get(56, 2); ++i) {
        const std::uint64_t header = get(32, 8) + i * kProgramHeaderSize;
        if (get(header, 4) == kSegmentDynamic)
            return get(header + 8, 8);
    }
    throw std::runtime_error("the module has no dynamic segment");
}

std::uint64_t ModuleImage::dynamicEnd() const {
    for (std::uint64_t i = 0; i < get(56, 2); ++i) {
        const std::uint64_t header = get(32, 8) + i * kProgramHeaderSize;
        if (get(header, 4) == kSegmentDynamic)
            return get(header + 8, 8) + get(header + 32, 8);
    }
    throw std::runtime_error("the module has no dynamic segment");
}

std::uint64_t ModuleImage::dynamicValueAt(DynamicTag tag) const {
    // Entries are 16 bytes, a tag and then a value. The walk stops at a zero tag (DT_NULL) or at
    // the segment's end, so an entry after DT_NULL is never found.
    for (std::uint64_t at = dynamicBegin(); at + 16 <= dynamicEnd() && get(at, 8) != 0; at += 16)
        if (get(at, 8) == tag)
            return at + 8;
    throw std::runtime_error("the module has no dynamic entry " + std::to_string(tag));
}

std::uint64_t ModuleImage::dynamic(DynamicTag tag) const { return get(dynamicValueAt(tag), 8); }

std::uint64_t ModuleImage::segmentAt(SegmentType type, int nth) const {
    int seen = 0;
    for (std::uint64_t i = 0; i < get(56, 2); ++i) {
        const std::uint64_t header = get(32, 8) + i * kProgramHeaderSize;
        // seen counts only headers of this type, so nth 1 is the second header of that type.
        if (get(header, 4) == type && seen++ == nth)
            return header;
    }
    throw std::runtime_error("the module has no program header " + std::to_string(nth) + " of type " +
                             std::to_string(type));
}

std::uint64_t ModuleImage::symbolAt(const std::string& name) const {
    for (std::uint64_t i = 0; i < get(60, 2); ++i) {
        const std::uint64_t section = get(40, 8) + i * kSectionHeaderSize;
        if (get(section + 4, 4) != kSectionDynamicSymbols)
            continue;
        // The symbol table's sh_link, at section + 40, names its string table section; that
        // section's sh_offset, at + 24, is where the names begin.
        const std::uint64_t strings = get(get(40, 8) + get(section + 40, 4) * kSectionHeaderSize + 24, 8);
        for (std::uint64_t at = get(section + 24, 8); at < get(section + 24, 8) + get(section + 32, 8);
             at += kSymbolSize) {
            // A symbol's first 4 bytes give its name's offset in that string table, and the name
            // is read up to its terminating zero.
            if (std::string(reinterpret_cast<const char*>(&bytes_.at(strings + get(at, 4)))) == name)
                return at;
        }
    }
    throw std::runtime_error("the module has no dynamic symbol " + name);
}

std::uint64_t ModuleImage::fileOffset(std::uint64_t address) const {
    for (std::uint64_t i = 0; i < get(56, 2); ++i) {
        const std::uint64_t header = get(32, 8) + i * kProgramHeaderSize;
        const std::uint64_t start = get(header + 16, 8);
        // Only PT_LOAD headers map addresses: an address inside p_filesz of p_vaddr becomes
        // p_offset plus its distance from p_vaddr.
        if (get(header, 4) == kSegmentLoad && address >= start && address - start < get(header + 32, 8))
            return get(header + 8, 8) + (address - start);
    }
    throw std::runtime_error("no loadable segment maps address " + std::to_string(address));
}

std::string ModuleImage::write(const std::string& path) const {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    return path;
}

}  // namespace Brightloom::EffectHost::Testing
