// Text that reaches a message from outside the host (the command line, a module's bytes, the system
// loader's words about them), made safe to print in one line: control characters and bytes that are not
// UTF-8 are shown as escapes, so that a message stays one line and sends nothing to the terminal but text.
#pragma once

#include <string>
#include <string_view>

namespace Brightloom::EffectHost {

// "\n", "\t" and "\r" as such escapes; other control characters (C0, DEL and C1) and every byte that is not
// part of a well-formed UTF-8 character as "\xNN"; everything else unchanged, a backslash too, so that a
// Windows path reads as it was typed.
std::string shownText(std::string_view text);

}  // namespace Brightloom::EffectHost
