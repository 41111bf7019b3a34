/*
 * Builds the twelve-property list for a registration through PiplBytes, and pulls out the bytes
 * that a Windows resource script's PIPL block spells as hex words, so tests can compare the two.
 */
#include "effect_host/testing/pipl_bytes.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Brightloom::EffectHost::Testing {

std::vector<std::uint8_t> effectPiplBytes(const EffectRegistration& effect) {
    PiplBytes list;
    // The second word is the property count, 12, matching the properties appended below.
    list.u32(0).u32(12);
    list.property("kind", PiplBytes::codeData("eFKT"));
    list.property("name", PiplBytes::pascal(effect.name));
    list.property("catg", PiplBytes::pascal(effect.category));
    list.property("8664", PiplBytes::cString("EntryPointFunc"));
    // 2 in the high half is list version 2.0, packed as apiVersion is.
    list.property("ePVR", PiplBytes::le32(2u << 16));
    list.property("eSVR", PiplBytes::le32(effect.apiVersion));
    list.property("eVER", PiplBytes::le32(effect.version));
    list.property("eINF", PiplBytes::le32(0));
    list.property("eGLO", PiplBytes::le32(0));
    list.property("eGL2", PiplBytes::le32(0));
    list.property("aeFL", PiplBytes::le32(8));
    list.property("eMNA", PiplBytes::pascal(effect.matchName));
    return list.bytes;
}

std::optional<std::vector<std::uint8_t>> resourceScriptPiplBytes(const std::string& script) {
    const auto begin = script.find("16000 PIPL\nBEGIN\n");
    if (begin == std::string::npos)
        return std::nullopt;
    const auto end = script.find("END", begin);
    if (end == std::string::npos)
        return std::nullopt;
    const std::string body = script.substr(begin, end - begin);
    // Scanned by hand: <regex> trips GCC's maybe-uninitialized warning in sanitizer builds.
    const auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    std::vector<std::uint8_t> bytes;
    // Scans every "0x" in the block and skips any not followed by four upper-case hex digits, so
    // lower-case words are never read.
    for (std::size_t at = body.find("0x"); at != std::string::npos; at = body.find("0x", at + 2)) {
        if (at + 6 > body.size() || !std::all_of(body.begin() + at + 2, body.begin() + at + 6, isHexDigit))
            continue;
        const unsigned value = static_cast<unsigned>(std::stoul(body.substr(at + 2, 4), nullptr, 16));
        bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
        // Low byte first: 0x1234 becomes 34 then 12.
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return bytes;
}

std::optional<std::string> readTextFile(const std::string& path) {
    // Opened in text mode; the result is nothing only when the open fails.
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace Brightloom::EffectHost::Testing
