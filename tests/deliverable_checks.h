// Checks of a deliverable as the host finds it before calling anything: its property list, property by
// property, and the symbols its module exports.
#pragma once

#include "effect_host/deliverable.h"
#include "effect_host/elf_file.h"
#include "effect_host/pipl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Brightloom::EffectHost {

struct ExpectedProperty {
    const char* key;
    PiplValueKind kind;
    const char* text;
    std::uint32_t number;
};

// Every property under the vendor '8BIM' with id 0, in the order and with the values given.
inline void expectPropertyList(const PiplList& list, const std::vector<ExpectedProperty>& expected) {
    EXPECT_EQ(list.version, 0u);
    ASSERT_EQ(list.properties.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PiplProperty& property = list.properties[i];
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(property.vendor, "8BIM");
        EXPECT_EQ(property.key, expected[i].key);
        EXPECT_EQ(property.id, 0u);
        EXPECT_EQ(property.value.kind, expected[i].kind);
        EXPECT_EQ(property.value.text, expected[i].text);
        EXPECT_EQ(property.value.number, expected[i].number);
    }
}

// The names of the symbols the module defines in its dynamic symbol table.
inline std::vector<std::string> definedDynamicSymbols(const std::string& modulePath) {
    std::vector<std::string> defined;
    for (const DynamicSymbol& symbol : ElfFile::read(modulePath).dynamicSymbols())
        if (symbol.defined())
            defined.push_back(symbol.name);
    return defined;
}

}  // namespace Brightloom::EffectHost
