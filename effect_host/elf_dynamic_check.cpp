// What the system loader reads through a module's dynamic segment, checked before dlopen: the tables it
// follows (strings, symbols, their hash tables, versions, relocations, the functions it calls) must lie in
// the file's loadable segments, their counts must stay within them, a table's size and kind come with the
// table, every relocation must write into the module's own writable memory, and an import that one binds
// must be one that the loader looks up. The loader trusts all of it: a damaged count, address or tag there
// ends in one of its assertions or a crash instead of an error that the host could report.
#include "effect_host/elf_file.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Brightloom::EffectHost {

namespace {

// Dynamic tags, as the loader reads them.
constexpr std::uint64_t kTagNull = 0;
constexpr std::uint64_t kTagNeeded = 1;
constexpr std::uint64_t kTagPltRelSize = 2;
constexpr std::uint64_t kTagPltGot = 3;
constexpr std::uint64_t kTagHash = 4;
constexpr std::uint64_t kTagStrings = 5;
constexpr std::uint64_t kTagSymbols = 6;
constexpr std::uint64_t kTagRela = 7;
constexpr std::uint64_t kTagRelaSize = 8;
constexpr std::uint64_t kTagRelaEntry = 9;
constexpr std::uint64_t kTagStringsSize = 10;
constexpr std::uint64_t kTagSymbolEntry = 11;
constexpr std::uint64_t kTagInit = 12;
constexpr std::uint64_t kTagFini = 13;
constexpr std::uint64_t kTagSoName = 14;
constexpr std::uint64_t kTagRPath = 15;
constexpr std::uint64_t kTagPltRel = 20;
constexpr std::uint64_t kTagTextRel = 22;
constexpr std::uint64_t kTagJmpRel = 23;
constexpr std::uint64_t kTagInitArray = 25;
constexpr std::uint64_t kTagFiniArray = 26;
constexpr std::uint64_t kTagInitArraySize = 27;
constexpr std::uint64_t kTagFiniArraySize = 28;
constexpr std::uint64_t kTagRunPath = 29;
constexpr std::uint64_t kTagFlags = 30;
constexpr std::uint64_t kTagRelrSize = 35;
constexpr std::uint64_t kTagRelr = 36;
constexpr std::uint64_t kTagRelrEntry = 37;
constexpr std::uint64_t kTagGnuHash = 0x6ffffef5;
constexpr std::uint64_t kTagVersionOfSymbols = 0x6ffffff0;
constexpr std::uint64_t kTagRelaCount = 0x6ffffff9;
constexpr std::uint64_t kTagVersionDefinitions = 0x6ffffffc;
constexpr std::uint64_t kTagVersionNeeds = 0x6ffffffe;
constexpr std::uint64_t kTagAuxiliary = 0x7ffffffd;
constexpr std::uint64_t kTagFilter = 0x7fffffff;
constexpr std::uint64_t kFlagTextRel = 4;  // DF_TEXTREL in DT_FLAGS

constexpr std::uint32_t kSegmentExecutable = 1;
constexpr std::uint32_t kSegmentWritable = 2;

constexpr std::uint64_t kDynamicEntrySize = 16;
constexpr std::uint64_t kSymbolSize = 24;
constexpr std::uint64_t kRelaSize = 24;
constexpr std::uint64_t kWordSize = 8;  // an address, and the most that a relocation writes
constexpr std::uint64_t kGnuHashHeaderSize = 16;
constexpr std::uint64_t kVersionNeedSize = 16;
constexpr std::uint64_t kVersionNeedAuxSize = 16;
constexpr std::uint64_t kVersionDefinitionSize = 20;
constexpr std::uint64_t kVersionDefinitionAuxSize = 8;
constexpr std::uint64_t kVersionIndexMask = 0x7fff;
constexpr std::uint64_t kBindingLocal = 0;
constexpr std::uint64_t kVisibilityDefault = 0;
constexpr std::uint64_t kSymbolThreadLocal = 6;
constexpr std::uint64_t kSymbolIndirectFunction = 10;  // STT_GNU_IFUNC: the loader calls it to resolve it
constexpr std::uint64_t kSectionAbsolute = 0xfff1;

constexpr std::uint64_t kRelocationNone = 0;  // R_X86_64_NONE, R_AARCH64_NONE: done without a look at anything
#if defined(__x86_64__) || defined(_M_X64)
constexpr std::uint64_t kRelocationRelative = 8;           // R_X86_64_RELATIVE
constexpr std::uint64_t kRelocationIndirectRelative = 37;  // R_X86_64_IRELATIVE
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr std::uint64_t kRelocationRelative = 1027;          // R_AARCH64_RELATIVE
constexpr std::uint64_t kRelocationIndirectRelative = 1032;  // R_AARCH64_IRELATIVE
#endif

bool powerOfTwo(std::uint64_t value) { return value != 0 && (value & (value - 1)) == 0; }

bool namesString(std::uint64_t tag) {
    return tag == kTagNeeded || tag == kTagSoName || tag == kTagRPath || tag == kTagRunPath || tag == kTagAuxiliary ||
           tag == kTagFilter;
}

// A list of functions that the loader calls when it loads or unloads a module.
struct FunctionList {
    std::uint64_t address;
    std::uint64_t size;
    const char* what;

    bool holds(std::uint64_t entry) const { return entry >= address && entry - address < size; }
};

}  // namespace

class ElfFile::DynamicCheck {
public:
    DynamicCheck(const ElfFile& file, const std::vector<Segment>& loads) : file_(file), loads_(loads) {}

    void check(const Segment& dynamic) {
        readEntries(dynamic);
        checkEntrySizes();
        checkTablesOfSizes();
        checkStrings();
        checkVersions();
        checkHashTables();
        checkFunctions();
        checkRelocations();
    }

private:
    const ElfFile& file_;
    const std::vector<Segment>& loads_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> entries_;  // tag and value, in order
    std::map<std::uint64_t, std::uint64_t> values_;                 // each tag's last value, which the loader keeps
    std::uint64_t stringsSize_ = 0;
    std::uint64_t highestVersion_ = 0;  // the highest version index that the module needs or defines
    std::vector<FunctionList> functionLists_;

    [[noreturn]] void fail(const std::string& problem) const { file_.fail(problem); }

    std::optional<std::uint64_t> value(std::uint64_t tag) const {
        const auto found = values_.find(tag);
        return found == values_.end() ? std::nullopt : std::optional<std::uint64_t>(found->second);
    }

    // A tag that the loader reads without asking whether the module has it.
    std::uint64_t required(std::uint64_t tag, const std::string& what) const {
        const auto found = value(tag);
        if (!found)
            fail("the dynamic section gives no " + what);
        return *found;
    }

    // The file offset of [address, address + size) when it lies in a loadable segment's file bytes, which
    // is where the loader reads its tables from.
    std::optional<std::uint64_t> findFileOffset(std::uint64_t address, std::uint64_t size) const {
        for (const Segment& load : loads_) {
            if (address < load.address)
                continue;
            const std::uint64_t start = address - load.address;
            if (start <= load.fileSize && size <= load.fileSize - start)
                return load.offset + start;
        }
        return std::nullopt;
    }

    // `lie` agrees with `what`: "lies" for one thing, "lie" for several.
    std::uint64_t fileOffset(std::uint64_t address, std::uint64_t size, const std::string& what,
                             const char* lie = "lies") const {
        const auto offset = findFileOffset(address, size);
        if (!offset)
            fail(what + " " + lie + " outside the loadable segments");
        return *offset;
    }

    bool mapped(std::uint64_t address, std::uint64_t size, std::uint32_t flags) const {
        return holds(loads_, address, size, flags);
    }

    void requireCode(std::uint64_t address, const std::string& what) const {
        if (!mapped(address, 1, kSegmentExecutable))
            fail(what + " at " + hex(address) + " lies outside the module's code");
    }

    void requireString(std::uint64_t offset, const std::string& what) const {
        if (offset >= stringsSize_)
            fail(what + " lies outside the dynamic string table");
    }

    void readEntries(const Segment& dynamic) {
        if (!mapped(dynamic.address, dynamic.memorySize, 0))
            fail("dynamic segment lies outside the loadable segments");
        const std::uint64_t end = dynamic.offset + dynamic.fileSize;
        for (std::uint64_t at = dynamic.offset; end - at >= kDynamicEntrySize; at += kDynamicEntrySize) {
            const std::uint64_t tag = file_.read64(at);
            if (tag == kTagNull)
                return;
            entries_.emplace_back(tag, file_.read64(at + 8));
            values_[tag] = entries_.back().second;
        }
        fail("the dynamic section has no end (no DT_NULL entry within its segment)");
    }

    // The loader asserts these sizes rather than checking them.
    void checkEntrySizes() const {
        const auto symbolEntry = value(kTagSymbolEntry);
        if (symbolEntry && *symbolEntry != kSymbolSize)
            fail("dynamic symbols of " + std::to_string(*symbolEntry) + " bytes, expected 24");
        if (value(kTagRela) && required(kTagRelaEntry, "size of a relocation (DT_RELAENT)") != kRelaSize)
            fail("relocations of " + std::to_string(*value(kTagRelaEntry)) + " bytes, expected 24");
        // Without their kind, the loader leaves the PLT relocations undone.
        if (value(kTagJmpRel))
            required(kTagPltRel, "kind of the PLT relocations (DT_PLTREL)");
        if (value(kTagPltRel) && *value(kTagPltRel) != kTagRela)
            fail("PLT relocations of kind " + std::to_string(*value(kTagPltRel)) + ", expected RELA (7)");
        if (value(kTagRelr) && required(kTagRelrEntry, "size of a relative relocation (DT_RELRENT)") != kWordSize)
            fail("relative relocations of " + std::to_string(*value(kTagRelrEntry)) + " bytes, expected 8");
    }

    // The loader reads a table's size (or kind) only when the table's address is given: a size without its
    // table is one whose address was lost, and the loader would silently skip the table (the relocations,
    // the functions it calls), or read the PLT relocations from nowhere when it knows their kind.
    void checkTablesOfSizes() const {
        const std::tuple<std::uint64_t, const char*, std::uint64_t, const char*> sizes[] = {
            {kTagRelaSize, "size", kTagRela, "the dynamic relocations (DT_RELA)"},
            {kTagPltRelSize, "size", kTagJmpRel, "the PLT relocations (DT_JMPREL)"},
            {kTagPltRel, "kind", kTagJmpRel, "the PLT relocations (DT_JMPREL)"},
            {kTagRelrSize, "size", kTagRelr, "the relative relocations (DT_RELR)"},
            {kTagInitArraySize, "size", kTagInitArray, "the initialisation functions (DT_INIT_ARRAY)"},
            {kTagFiniArraySize, "size", kTagFiniArray, "the finalisation functions (DT_FINI_ARRAY)"},
        };
        for (const auto& [sizeTag, aspect, tableTag, what] : sizes) {
            const auto size = value(sizeTag);
            const bool given = size && (*size != 0 || sizeTag == kTagPltRel);
            if (given && !value(tableTag))
                fail(std::string("the dynamic section gives the ") + aspect + " of " + what + " but not their address");
        }
    }

    // Every string that the loader reads starts inside the table, and the table ends with a zero byte, so
    // each string ends inside it too.
    void checkStrings() {
        const std::uint64_t address = required(kTagStrings, "string table (DT_STRTAB)");
        stringsSize_ = required(kTagStringsSize, "size of the string table (DT_STRSZ)");
        const std::uint64_t at = fileOffset(address, stringsSize_, "the dynamic string table");
        if (stringsSize_ == 0 || file_.byte(at + stringsSize_ - 1) != 0)
            fail("the dynamic string table does not end with a zero byte");
        for (const auto& [tag, offset] : entries_) {
            if (namesString(tag))
                requireString(offset, "a library name or search path of the dynamic section");
        }
    }

    // The loader keeps one record per version index that the needed and defined versions name, and looks
    // a symbol's version up there without a bound. Records and their lists are linked by forward offsets,
    // the last one 0.
    void checkVersions() {
        if (const auto needs = value(kTagVersionNeeds)) {
            const std::string what = "the needed versions (DT_VERNEED)";
            for (std::uint64_t need = *needs;;) {
                const std::uint64_t at = fileOffset(need, kVersionNeedSize, what, "lie");
                requireString(file_.read32(at + 4), "a library name of " + what);
                for (std::uint64_t aux = need + file_.read32(at + 8);;) {
                    const std::uint64_t auxAt = fileOffset(aux, kVersionNeedAuxSize, what, "lie");
                    highestVersion_ = std::max(highestVersion_, file_.read16(auxAt + 6) & kVersionIndexMask);
                    requireString(file_.read32(auxAt + 8), "a version name of " + what);
                    if (file_.read32(auxAt + 12) == 0)
                        break;
                    aux += file_.read32(auxAt + 12);
                }
                if (file_.read32(at + 12) == 0)
                    break;
                need += file_.read32(at + 12);
            }
        }
        if (const auto definitions = value(kTagVersionDefinitions)) {
            const std::string what = "the defined versions (DT_VERDEF)";
            for (std::uint64_t definition = *definitions;;) {
                const std::uint64_t at = fileOffset(definition, kVersionDefinitionSize, what, "lie");
                highestVersion_ = std::max(highestVersion_, file_.read16(at + 4) & kVersionIndexMask);
                const std::uint64_t aux =
                    fileOffset(definition + file_.read32(at + 12), kVersionDefinitionAuxSize, what, "lie");
                requireString(file_.read32(aux), "a version name of " + what);
                if (file_.read32(at + 16) == 0)
                    break;
                definition += file_.read32(at + 16);
            }
        }
        // The loader then reads each symbol's version from the version table, without asking for it.
        if (highestVersion_ > 0)
            required(kTagVersionOfSymbols, "version of each symbol (DT_VERSYM), though it names versions");
    }

    // A symbol that the loader reads, because a hash table's chain or a relocation leads it there: the
    // entry, its name, its version, and where it lies when the module defines it (the loader calls an
    // indirect function's resolver). Nothing tells the loader how many symbols there are, so each one is
    // checked where it is. `through` says what led there; `lookedUp` says that the loader binds it (a
    // relocation names it), so an import must be one that the loader looks up: it takes a local or hidden
    // one as the module's own, at the module's start.
    template <class Through>
    void checkSymbol(std::uint64_t index, Through through, bool lookedUp = false) const {
        const std::string symbol = "dynamic symbol " + std::to_string(index);
        const auto at =
            findFileOffset(required(kTagSymbols, "symbol table (DT_SYMTAB)") + index * kSymbolSize, kSymbolSize);
        if (!at)
            fail(symbol + " lies outside the loadable segments (" + through() + ")");
        if (file_.read32(*at) >= stringsSize_)
            fail("the name of " + symbol + " lies outside the dynamic string table (" + through() + ")");
        // What the module defines is taken at the module's address plus the symbol's value, but for absolute
        // symbols and thread-local ones (an offset in the thread's block).
        const std::uint64_t section = file_.read16(*at + 6);
        const std::uint64_t binding = file_.byte(*at + 4) >> 4;
        const std::uint64_t type = file_.byte(*at + 4) & 0xf;
        const std::uint64_t visibility = file_.byte(*at + 5) & 0x3;
        const std::uint64_t address = file_.read64(*at + 8);
        if (section != 0 && section != kSectionAbsolute && type != kSymbolThreadLocal) {
            if (type == kSymbolIndirectFunction && !mapped(address, 1, kSegmentExecutable))
                fail(symbol + ", an indirect function, has its resolver at " + hex(address) +
                     ", outside the module's code (" + through() + ")");
            if (!mapped(address, 0, 0))
                fail(symbol + " lies at " + hex(address) + ", outside the module's memory (" + through() + ")");
        }
        if (lookedUp && index != 0 && section == 0 && (binding == kBindingLocal || visibility != kVisibilityDefault))
            fail(symbol + " is imported, but " + (binding == kBindingLocal ? "local" : "not of default visibility") +
                 ": the loader would take the module's start for it (" + through() + ")");
        if (const auto versions = value(kTagVersionOfSymbols)) {
            const auto versionAt = findFileOffset(*versions + index * 2, 2);
            if (!versionAt)
                fail("the version of " + symbol + " lies outside the loadable segments (" + through() + ")");
            const std::uint64_t version = file_.read16(*versionAt) & kVersionIndexMask;
            if (version > highestVersion_)
                fail(symbol + " has version " + std::to_string(version) +
                     ", which the module neither needs nor defines (" + through() + ")");
        }
    }

    void checkHashTables() const {
        if (const auto gnu = value(kTagGnuHash))
            checkGnuHash(*gnu);
        if (const auto sysv = value(kTagHash))
            checkSysvHash(*sysv);
    }

    // A filter of 64-bit words, one bucket per hash value, then a chain of one word per hashed symbol, each
    // chain ending with a word whose low bit is set.
    void checkGnuHash(std::uint64_t address) const {
        const std::string what = "the symbol hash table (DT_GNU_HASH)";
        const std::uint64_t header = fileOffset(address, kGnuHashHeaderSize, what);
        const std::uint64_t buckets = file_.read32(header);
        const std::uint64_t firstHashed = file_.read32(header + 4);
        const std::uint64_t filterWords = file_.read32(header + 8);
        if (!powerOfTwo(filterWords))
            fail(what + " has a filter of " + std::to_string(filterWords) + " words, not a power of two");
        const std::uint64_t size = kGnuHashHeaderSize + filterWords * kWordSize + buckets * 4;
        const std::uint64_t table = fileOffset(address, size, what + " with " + std::to_string(buckets) + " buckets");
        std::vector<std::uint64_t> starts;
        for (std::uint64_t i = 0; i < buckets; ++i) {
            const std::uint64_t start = file_.read32(table + kGnuHashHeaderSize + filterWords * kWordSize + i * 4);
            if (start == 0)
                continue;
            if (start < firstHashed)
                fail(what + ": bucket " + std::to_string(i) + " names symbol " + std::to_string(start) +
                     ", before the first hashed one (" + std::to_string(firstHashed) + ")");
            starts.push_back(start);
        }
        // Chains are runs of consecutive words: a start inside a run already read ends where that run ends.
        std::sort(starts.begin(), starts.end());
        std::uint64_t chainsEnd = firstHashed;  // one past the last symbol that the chains reach
        for (const std::uint64_t start : starts) {
            if (start < chainsEnd)
                continue;
            const auto through = [&] { return "a chain of " + what + " from symbol " + std::to_string(start); };
            for (std::uint64_t symbol = start;; ++symbol) {
                const auto word = findFileOffset(address + size + (symbol - firstHashed) * 4, 4);
                if (!word)
                    fail(through() + " runs outside the loadable segments");
                checkSymbol(symbol, through);
                if (file_.read32(*word) & 1) {
                    chainsEnd = symbol + 1;
                    break;
                }
            }
        }
    }

    // One bucket per hash value, then one chain link per symbol.
    void checkSysvHash(std::uint64_t address) const {
        const std::string what = "the symbol hash table (DT_HASH)";
        const std::uint64_t header = fileOffset(address, 8, what);
        const std::uint64_t buckets = file_.read32(header);
        const std::uint64_t chains = file_.read32(header + 4);
        const std::string counts = std::to_string(buckets) + " buckets and " + std::to_string(chains) + " chains";
        const std::uint64_t table = fileOffset(address, 8 + (buckets + chains) * 4, what + " with " + counts);
        // Every symbol sits in one chain at most: a chain that meets a symbol twice never ends.
        std::vector<bool> seen(chains, false);
        for (std::uint64_t i = 0; i < buckets; ++i) {
            for (std::uint64_t symbol = file_.read32(table + 8 + i * 4); symbol != 0;
                 symbol = file_.read32(table + 8 + (buckets + symbol) * 4)) {
                if (symbol >= chains)
                    fail(what + " names symbol " + std::to_string(symbol) + ", beyond its " + std::to_string(chains) +
                         " chains");
                if (seen[symbol])
                    fail(what + " reaches symbol " + std::to_string(symbol) + " twice");
                seen[symbol] = true;
                checkSymbol(symbol, [&] { return "a chain of " + what + " leads there"; });
            }
        }
    }

    // The functions that the loader calls, and the lists of them.
    void checkFunctions() {
        if (const auto init = value(kTagInit))
            requireCode(*init, "the initialisation function (DT_INIT)");
        if (const auto fini = value(kTagFini))
            requireCode(*fini, "the finalisation function (DT_FINI)");
        for (const auto& [arrayTag, sizeTag, what] :
             {std::tuple{kTagInitArray, kTagInitArraySize, "the initialisation functions (DT_INIT_ARRAY)"},
              std::tuple{kTagFiniArray, kTagFiniArraySize, "the finalisation functions (DT_FINI_ARRAY)"}}) {
            const auto array = value(arrayTag);
            if (!array)
                continue;
            const FunctionList list{*array, required(sizeTag, std::string("size of ") + what), what};
            if (list.size % kWordSize != 0 || !mapped(list.address, list.size, 0))
                fail(std::string(what) + " lie outside the loadable segments");
            functionLists_.push_back(list);
        }
        // Where the loader puts its own addresses for the PLT (when it binds lazily).
        const auto got = value(kTagPltGot);
        if (value(kTagJmpRel) && got && !mapped(*got, 3 * kWordSize, kSegmentWritable))
            fail("the PLT's table of addresses (DT_PLTGOT) lies outside the module's writable memory");
    }

    const FunctionList* functionListHolding(std::uint64_t entry) const {
        for (const FunctionList& list : functionLists_)
            if (list.holds(entry))
                return &list;
        return nullptr;
    }

    bool textRelocations() const {
        return value(kTagTextRel).has_value() || (value(kTagFlags).value_or(0) & kFlagTextRel) != 0;
    }

    // A relocation writes into the module's writable memory (into any of its memory when it asks the
    // loader to make its code writable for them), names a symbol that the loader can read, and an indirect
    // one calls the module's code. Every entry of the lists of functions is filled by a relocation (the
    // loader calls each one, and only a relocation makes it an address in a module loaded anywhere), and
    // a relative one fills it with the address of the module's code.
    void checkRelocations() const {
        const std::uint32_t target = textRelocations() ? 0 : kSegmentWritable;
        std::set<std::uint64_t> filled;
        const std::uint64_t relative = value(kTagRelaCount).value_or(0);
        if (value(kTagRela) && relative > required(kTagRelaSize, "size of the dynamic relocations") / kRelaSize)
            fail("the dynamic section counts " + std::to_string(relative) +
                 " relative relocations, more than there are");
        checkRelaTable(kTagRela, kTagRelaSize, "the dynamic relocations (DT_RELA)", relative, target, filled);
        checkRelaTable(kTagJmpRel, kTagPltRelSize, "the PLT relocations (DT_JMPREL)", 0, target, filled);
        checkRelrTable(target, filled);
        for (const FunctionList& list : functionLists_) {
            for (std::uint64_t entry = 0; entry < list.size / kWordSize; ++entry)
                if (filled.count(list.address + entry * kWordSize) == 0)
                    fail("entry " + std::to_string(entry) + " of " + list.what + " is filled by no relocation");
        }
    }

    void checkRelaTable(std::uint64_t addressTag, std::uint64_t sizeTag, const std::string& what,
                        std::uint64_t leadingRelative, std::uint32_t target, std::set<std::uint64_t>& filled) const {
        const auto address = value(addressTag);
        if (!address)
            return;
        const std::uint64_t size = required(sizeTag, "size of " + what);
        if (size % kRelaSize != 0)
            fail(what + " take " + std::to_string(size) + " bytes, not a whole number of entries");
        const std::uint64_t at = fileOffset(*address, size, what, "lie");
        for (std::uint64_t i = 0; i < size / kRelaSize; ++i) {
            const std::uint64_t entry = at + i * kRelaSize;
            const std::uint64_t offset = file_.read64(entry);
            const std::uint64_t type = file_.read32(entry + 8);
            const std::uint64_t addend = file_.read64(entry + 16);
            const auto which = [&] { return "relocation " + std::to_string(i) + " of " + what; };
            if (!mapped(offset, kWordSize, target))
                fail(which() + " writes at " + hex(offset) + ", outside the module's writable memory");
            // The leading relative ones are relocated without a look at their symbol.
            if (i < leadingRelative && type != kRelocationRelative)
                fail(which() + " is not relative, though the dynamic section counts it among the relative ones");
            if (i >= leadingRelative)
                checkSymbol(
                    file_.read32(entry + 12), [&] { return which() + " names it"; },
                    type != kRelocationRelative && type != kRelocationNone);
            if (type == kRelocationIndirectRelative)
                requireCode(addend, "the resolver of " + which());
            if (functionListHolding(offset)) {
                filled.insert(offset);
                if (type == kRelocationRelative)
                    requireCode(addend, "the function that " + which() + " lists");
            }
        }
    }

    // Packed relative relocations: an even word is an address to relocate, an odd one a bitmap of the 63
    // words that follow the last one relocated. The addend is the word in place.
    void checkRelrTable(std::uint32_t target, std::set<std::uint64_t>& filled) const {
        const auto address = value(kTagRelr);
        if (!address)
            return;
        const std::string what = "the relative relocations (DT_RELR)";
        const std::uint64_t size = required(kTagRelrSize, "size of " + what);
        if (size % kWordSize != 0)
            fail(what + " take " + std::to_string(size) + " bytes, not a whole number of entries");
        const std::uint64_t at = fileOffset(*address, size, what, "lie");
        std::optional<std::uint64_t> next;
        for (std::uint64_t i = 0; i < size / kWordSize; ++i) {
            const std::uint64_t entry = file_.read64(at + i * kWordSize);
            const auto which = [&] { return "entry " + std::to_string(i) + " of " + what; };
            const auto relocate = [&](std::uint64_t where) {
                if (!mapped(where, kWordSize, target))
                    fail(which() + " writes at " + hex(where) + ", outside the module's writable memory");
                if (functionListHolding(where)) {
                    filled.insert(where);
                    requireCode(file_.read64(fileOffset(where, kWordSize, "a listed function")),
                                "a function that " + which() + " lists");
                }
            };
            if ((entry & 1) == 0) {
                relocate(entry);
                next = entry + kWordSize;
                continue;
            }
            if (!next)
                fail(which() + " is a bitmap before any address");
            for (std::uint64_t bit = 1; bit < 64; ++bit)
                if ((entry >> bit) & 1)
                    relocate(*next + (bit - 1) * kWordSize);
            *next += 63 * kWordSize;
        }
    }
};

void ElfFile::checkDynamic(const Segment& dynamic, const std::vector<Segment>& loads) const {
    DynamicCheck(*this, loads).check(dynamic);
}

}  // namespace Brightloom::EffectHost
