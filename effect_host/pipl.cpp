/*
 * Turns a property list's little-endian bytes into a PiplList: parsePipl reads the 8-byte list
 * header, then for each property a 16-byte header and its data padded to 4 bytes, keeping the data
 * without padding and handing it to decode. decode picks a value kind from the key alone and
 * checks the byte count that kind needs before reading any of it. Every malformation throws
 * HostError, and the whole list is lost. find and describePiplValue only read a parsed list.
 */
#include "effect_host/pipl.h"

#include "effect_host/host_error.h"

#include <cstdio>

namespace Brightloom::EffectHost {

namespace {

// Least significant byte first: bytes 01 00 02 00 give 0x00020001. The caller must ensure offset +
// 4 <= size.
std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

// Keys matched here are case-sensitive; any other key gets Bytes, which decode leaves undecoded
// and describePiplValue shows as hex.
PiplValueKind kindOfKey(const std::string& key) {
    if (key == "kind")
        return PiplValueKind::FourCharCode;
    if (key == "name" || key == "catg" || key == "eMNA")
        return PiplValueKind::PascalString;
    if (key == "8664" || key == "wx86" || key == "mi32" || key == "mi64")
        return PiplValueKind::CString;
    if (key == "ePVR" || key == "eSVR")
        return PiplValueKind::Version;
    if (key == "eVER" || key == "eINF" || key == "eGLO" || key == "eGL2" || key == "aeFL")
        return PiplValueKind::Integer;
    return PiplValueKind::Bytes;
}

PiplValue decode(const std::string& key, const std::vector<std::uint8_t>& data) {
    PiplValue value;
    value.kind = kindOfKey(key);
    // Builds the error; each case throws it.
    const auto wrongSize = [&](const char* expected) {
        return HostError("property list: '" + key + "' holds " + std::to_string(data.size()) + " bytes, " + expected);
    };
    switch (value.kind) {
    case PiplValueKind::FourCharCode:
        if (data.size() != 4)
            throw wrongSize("expected a four-char code");
        value.text = fourCharCodeAt(data, 0);
        break;
    case PiplValueKind::Version:
    case PiplValueKind::Integer:
        if (data.size() != 4)
            throw wrongSize("expected 4");
        value.number = u32At(data, 0);
        break;
    case PiplValueKind::PascalString:
        // The first byte is the length, so {3,'a','b','c'} needs 4 bytes; bytes past length + 1
        // are ignored.
        if (data.empty() || std::size_t(data[0]) + 1 > data.size())
            throw wrongSize("too few for its Pascal string");
        value.text.assign(data.begin() + 1, data.begin() + 1 + data[0]);
        break;
    case PiplValueKind::CString: {
        // Text stops at the first zero and drops the rest; data with no zero at all is refused.
        std::size_t end = 0;
        while (end < data.size() && data[end] != 0)
            ++end;
        if (end == data.size())
            throw wrongSize("without the C string's terminating zero");
        value.text.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(end));
        break;
    }
    case PiplValueKind::Bytes: break;
    }
    return value;
}

}  // namespace

const PiplProperty* PiplList::find(const std::string& key) const {
    for (const PiplProperty& property : properties)
        if (property.key == key)
            return &property;
    return nullptr;
}

std::string fourCharCodeAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    const std::uint32_t code = u32At(bytes, offset);
    std::string text;
    // Highest byte first, so the characters come out in the order of the value's big-endian bytes.
    for (int shift = 24; shift >= 0; shift -= 8)
        text.push_back(static_cast<char>((code >> shift) & 0xff));
    return text;
}

PiplList parsePipl(const std::vector<std::uint8_t>& bytes) {
    const std::size_t size = bytes.size();
    if (size < 8)
        throw HostError("property list: " + std::to_string(size) + " bytes, too short for its header");
    PiplList list;
    list.version = u32At(bytes, 0);
    const std::uint32_t count = u32At(bytes, 4);
    constexpr std::size_t kPropertyHeader = 16;
    // Refuses an impossible count before looping: 40 bytes leave room for at most (40 - 8) / 16 =
    // 2 properties.
    if (count > (size - 8) / kPropertyHeader)
        throw HostError("property list: claims " + std::to_string(count) + " properties in " + std::to_string(size) +
                        " bytes");

    std::size_t at = 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string where = "property list: property " + std::to_string(i + 1);
        // Written as a subtraction, which cannot wrap because `at` never passes `size`.
        if (size - at < kPropertyHeader)
            throw HostError(where + ": header runs past the end");
        PiplProperty property;
        property.vendor = fourCharCodeAt(bytes, at);
        property.key = fourCharCodeAt(bytes, at + 4);
        property.id = u32At(bytes, at + 8);
        const std::uint32_t length = u32At(bytes, at + 12);
        at += kPropertyHeader;
        // Rounds up to a multiple of 4 (5 gives 8, 0 gives 0); widening to size_t first keeps a
        // length near 2^32 from wrapping.
        const std::size_t padded = (std::size_t(length) + 3) / 4 * 4;
        // The padded length is checked, so a property's padding must be present too, not just its
        // data.
        if (padded > size - at)
            throw HostError(where + " ('" + property.key + "'): " + std::to_string(length) +
                            " data bytes run past the end");
        property.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        property.value = decode(property.key, property.data);
        at += padded;
        list.properties.push_back(std::move(property));
    }
    // Only zero bytes may follow the last property.
    for (; at < size; ++at)
        if (bytes[at] != 0)
            throw HostError("property list: unexpected bytes after the last property");
    return list;
}

std::string describePiplValue(const PiplProperty& property) {
    const PiplValue& value = property.value;
    char buffer[64];
    switch (value.kind) {
    case PiplValueKind::FourCharCode: return value.text;
    case PiplValueKind::PascalString:
    case PiplValueKind::CString: return "\"" + value.text + "\"";
    case PiplValueKind::Version:
        // Major in the high 16 bits: 0x00020001 prints "2.1".
        std::snprintf(buffer, sizeof buffer, "%u.%u", value.number >> 16, value.number & 0xffffu);
        return buffer;
    case PiplValueKind::Integer:
        // Values below 10 print as plain decimals; 16 prints "16 (0x10)".
        if (value.number < 10)
            return std::to_string(value.number);
        std::snprintf(buffer, sizeof buffer, "%u (0x%X)", value.number, value.number);
        return buffer;
    case PiplValueKind::Bytes: break;
    }
    // Unknown data is dumped as hex, at most 32 bytes, then " ..." if there is more.
    constexpr std::size_t kShown = 32;
    std::string text = std::to_string(property.data.size()) + " bytes:";
    for (std::size_t i = 0; i < property.data.size() && i < kShown; ++i) {
        std::snprintf(buffer, sizeof buffer, " %02X", property.data[i]);
        text += buffer;
    }
    if (property.data.size() > kShown)
        text += " ...";
    return text;
}

}  // namespace Brightloom::EffectHost
