// The host's property list (PiPL) of a deliverable: parsed from its bytes, each property's value decoded by
// its key. Layout: u32 list version, u32 count, then per property the vendor code, the key code, u32 id,
// u32 data length and the data, padded with zero bytes to a multiple of 4; little-endian. Four-char codes
// are little-endian u32 values whose big-endian bytes are the characters ('8BIM' = 0x3842494D).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Brightloom::EffectHost {

enum class PiplValueKind {
    FourCharCode,  // kind
    PascalString,  // name, catg, eMNA
    CString,       // code entry points (8664, ...)
    Version,       // ePVR, eSVR: major << 16 | minor
    Integer,       // eVER, eINF, eGLO, eGL2, aeFL
    Bytes,         // any key this host does not know
};

struct PiplValue {
    PiplValueKind kind = PiplValueKind::Bytes;
    std::string text;          // four-char code or string
    std::uint32_t number = 0;  // integer or packed version
};

struct PiplProperty {
    std::string vendor;  // "8BIM"
    std::string key;     // "kind", "name", ...
    std::uint32_t id = 0;
    std::vector<std::uint8_t> data;  // without the padding
    PiplValue value;
};

struct PiplList {
    std::uint32_t version = 0;
    std::vector<PiplProperty> properties;

    // The first property with this key, or null.
    const PiplProperty* find(const std::string& key) const;
};

// Parses a property list; throws HostError saying where it is malformed. Zero bytes after the last
// property are accepted (resource data may be padded); anything else there is an error.
PiplList parsePipl(const std::vector<std::uint8_t>& bytes);

// Human-readable value: "eFKT", "\"BL Mount Box\"", "2.0", "524289 (0x80001)", hex bytes for unknown keys.
std::string describePiplValue(const PiplProperty& property);

// The four characters of a code read as a little-endian u32 at `offset` (no bounds check).
std::string fourCharCodeAt(const std::vector<std::uint8_t>& bytes, std::size_t offset);

}  // namespace Brightloom::EffectHost
