// Window-class names as Windows reads them: a string compared without regard to case, or an atom
// (MAKEINTATOM) passed in place of the pointer.
#pragma once

#include "state.h"

#include <string>

namespace win32_gl {

constexpr std::size_t maxClassNameLength = 256;

// A pointer value below 0x10000 is an atom, not a string.
inline bool isAtomName(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

// Reads a string class name of at most maxClassNameLength characters; false if it is longer or empty.
bool readClassName(LPCSTR name, std::string& text);
std::string classKey(const std::string& name);
// The registered class a name or atom stands for, or nullptr.
WindowClassRecord* findClass(State& state, LPCSTR nameOrAtom);

}  // namespace win32_gl
