// Copies of a module damaged where the system loader reads, as a bad disk or a bad download leaves them.
// Each field is found as the loader finds it: through the program headers and the dynamic section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Brightloom::EffectHost::Testing {

// Dynamic tags that the tests damage or follow.
enum DynamicTag : std::uint64_t {
    kDynamicNeeded = 1,
    kDynamicPltRelSize = 2,
    kDynamicPltRel = 20,
    kDynamicJmpRel = 23,
    kDynamicPltGot = 3,
    kDynamicStrings = 5,
    kDynamicSymbols = 6,
    kDynamicRela = 7,
    kDynamicRelaSize = 8,
    kDynamicRelaEntry = 9,
    kDynamicStringsSize = 10,
    kDynamicSymbolEntry = 11,
    kDynamicInit = 12,
    kDynamicInitArray = 25,
    kDynamicFiniArray = 26,
    kDynamicGnuHash = 0x6ffffef5,
    kDynamicVersionOfSymbols = 0x6ffffff0,
    kDynamicRelaCount = 0x6ffffff9,
    kDynamicVersionNeeds = 0x6ffffffe,
    // A tag that neither the system loader nor the host knows, as a damaged tag becomes: the entry is lost.
    kDynamicUnknown = 0x4000,
};

// Program header types that the tests damage.
enum SegmentType : std::uint32_t {
    kSegmentLoad = 1,
    kSegmentThreadLocal = 7,
};

// Offsets of a program header's fields.
enum SegmentField : std::uint64_t {
    kSegmentAddress = 16,
    kSegmentFileSize = 32,
    kSegmentMemorySize = 40,
    kSegmentAlignment = 48,
};

class ModuleImage {
public:
    explicit ModuleImage(const std::string& path);

    std::uint64_t get(std::uint64_t offset, int bytes) const;
    void put(std::uint64_t offset, std::uint64_t value, int bytes);

    // The value of the first dynamic entry with this tag, and where that value sits in the file. Throws
    // std::runtime_error when the module has no such entry.
    std::uint64_t dynamic(DynamicTag tag) const;
    std::uint64_t dynamicValueAt(DynamicTag tag) const;
    // Where the first dynamic entry with this tag sits; its tag is the 8 bytes there.
    std::uint64_t dynamicTagAt(DynamicTag tag) const { return dynamicValueAt(tag) - 8; }
    // Damages the tag of the first dynamic entry with this tag into one that nobody knows: the entry is lost.
    void loseDynamic(DynamicTag tag) { put(dynamicTagAt(tag), kDynamicUnknown, 8); }
    // Where the dynamic entries begin and end (the end of the dynamic segment's file bytes).
    std::uint64_t dynamicBegin() const;
    std::uint64_t dynamicEnd() const;
    // Where the `nth` program header of this type sits (0 the first); throws std::runtime_error for none.
    std::uint64_t segmentAt(SegmentType type, int nth = 0) const;
    // Where the dynamic symbol of this name sits, found through the section table; throws
    // std::runtime_error for none.
    std::uint64_t symbolAt(const std::string& name) const;
    // The file offset that a loadable segment maps at `address`; throws std::runtime_error for none.
    std::uint64_t fileOffset(std::uint64_t address) const;
    // The file offset of the table that a dynamic entry points at.
    std::uint64_t table(DynamicTag tag) const { return fileOffset(dynamic(tag)); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Writes the image to `path`; returns `path`.
    std::string write(const std::string& path) const;

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace Brightloom::EffectHost::Testing
