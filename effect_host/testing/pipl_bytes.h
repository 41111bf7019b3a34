// Builds property-list bytes by hand for tests, in the host's layout, independently of the build's generator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Brightloom::EffectHost::Testing {

class PiplBytes {
public:
    PiplBytes& u32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        return *this;
    }
    // A four-char code as a little-endian u32 of its big-endian packing: characters in reverse order.
    PiplBytes& code(const std::string& characters) {
        for (int i = 3; i >= 0; --i)
            bytes.push_back(static_cast<std::uint8_t>(characters.at(std::size_t(i))));
        return *this;
    }
    PiplBytes& raw(const std::vector<std::uint8_t>& data) {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    // One property: header, data and zero padding to a multiple of 4.
    PiplBytes& property(const std::string& key, const std::vector<std::uint8_t>& data) {
        code("8BIM").code(key).u32(0).u32(static_cast<std::uint32_t>(data.size())).raw(data);
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }

    static std::vector<std::uint8_t> pascal(const std::string& text) {
        std::vector<std::uint8_t> data{static_cast<std::uint8_t>(text.size())};
        data.insert(data.end(), text.begin(), text.end());
        return data;
    }
    static std::vector<std::uint8_t> cString(const std::string& text) {
        std::vector<std::uint8_t> data(text.begin(), text.end());
        data.push_back(0);
        return data;
    }
    static std::vector<std::uint8_t> le32(std::uint32_t value) {
        return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    }
    static std::vector<std::uint8_t> codeData(const std::string& characters) {
        return PiplBytes().code(characters).bytes;
    }

    std::vector<std::uint8_t> bytes;
};

// What sets one of our effects' property lists apart from another's.
struct EffectRegistration {
    std::string name;
    std::string category;
    std::uint32_t version;  // the host's packing
    std::string matchName;
    std::uint32_t apiVersion = 13u << 16 | 15u;  // major in the high half: 13.15
};

// The twelve properties every effect of ours registers with, in order: kind eFKT, name, category, the
// entry point "EntryPointFunc" as a C string, list version 2.0, the API version, the version, zero info
// and out-flag words, reserved info 8, match name.
std::vector<std::uint8_t> effectPiplBytes(const EffectRegistration& effect);

// The bytes of the "16000 PIPL" block of a Windows resource script, each "0x" and four upper-case hex
// digits being one little-endian 16-bit word; nothing when the script has no such block.
std::optional<std::vector<std::uint8_t>> resourceScriptPiplBytes(const std::string& script);

// The whole of a text file; nothing when it cannot be opened.
std::optional<std::string> readTextFile(const std::string& path);

}  // namespace Brightloom::EffectHost::Testing
