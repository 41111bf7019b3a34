/*
 * Turns a class name or atom into its registry entry: strings are length-checked and lower-cased
 * into the key of state.classes, atoms are matched by scanning the registered entries.
 */
#include "class_names.h"

#include <cstring>

namespace win32_gl {

bool readClassName(LPCSTR name, std::string& text) {
    if (isAtomName(name))
        return false;
    // Scanning at most 257 bytes bounds the read even without a terminator; a result of 257 means
    // the name is too long.
    const std::size_t length = strnlen(name, maxClassNameLength + 1);
    if (length == 0 || length > maxClassNameLength)
        return false;
    text.assign(name, length);
    return true;
}

std::string classKey(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

WindowClassRecord* findClass(State& state, LPCSTR nameOrAtom) {
    if (nameOrAtom == nullptr)
        return nullptr;
    if (isAtomName(nameOrAtom)) {
        // The atom is the pointer value itself, truncated to ATOM.
        const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(nameOrAtom));
        for (auto& entry : state.classes) {
            if (entry.second.atom == atom)
                return &entry.second;
        }
        return nullptr;
    }
    std::string name;
    if (!readClassName(nameOrAtom, name))
        return nullptr;
    const auto found = state.classes.find(classKey(name));
    return found == state.classes.end() ? nullptr : &found->second;
}

}  // namespace win32_gl
