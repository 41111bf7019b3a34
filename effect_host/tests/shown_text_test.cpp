// Outside text in a message: one line, nothing but text for the terminal, readable text unchanged.
#include "effect_host/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace Brightloom::EffectHost {
namespace {

TEST(ShownText, EscapesControlsAndBrokenUtf8AndKeepsTheRest) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Margin/Top=5", "Margin/Top=5"},
        {"", ""},
        {"Margin/Top\n\x1b[31m=5", "Margin/Top\\n\\x1b[31m=5"},
        {"a\tb\rc", "a\\tb\\rc"},
        {"C:\\Plug-ins\\BL", "C:\\Plug-ins\\BL"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x9e",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x9e"},  // é, €, a film frame
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc3", "\\xc3"},                             // cut short
        {"\xc3(", "\\xc3("},                           // a lead byte without its continuation
        {"\x80", "\\x80"},                             // a continuation without its lead
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xc2\x9b[31m", "\\xc2\\x9b[31m"},            // U+009B, a terminal's one-character escape
        {"\xc2\xa0", "\xc2\xa0"},                      // U+00A0, a no-break space
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace Brightloom::EffectHost
