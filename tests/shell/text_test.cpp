#include "shell/text.h"

#include <gtest/gtest.h>

namespace {

using tarvine::ansi_to_wide;
using tarvine::wide_to_ansi;

TEST(TextConversion, EmptyStaysEmpty) {
    EXPECT_EQ(ansi_to_wide(""), L"");
    EXPECT_EQ(wide_to_ansi(L""), "");
}

TEST(TextConversion, EmbeddedZerosSurviveAndKeepTheLength) {
    const std::string narrow("a\0b\0", 4);
    const std::wstring wide = ansi_to_wide(narrow);
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide, std::wstring(L"a\0b\0", 4));
    EXPECT_EQ(wide_to_ansi(wide), narrow);
}

TEST(TextConversion, AsciiRoundTrips) {
    const std::string text = "<plugring><uid>{6A3E2F17-9C4B}</uid></plugring> ^(\\d+)\\.(\\d+)$";
    EXPECT_EQ(wide_to_ansi(ansi_to_wide(text)), text);
}

TEST(TextConversion, InvalidInputIsReplacedNotReported) {
    // 0x81 is undefined in code page 1252 and a stray continuation byte in UTF-8:
    // either way one character comes out, never an error.
    const std::wstring wide = ansi_to_wide(std::string("a\x81z"));
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[0], L'a');
    EXPECT_EQ(wide[2], L'z');
}

TEST(TextConversion, UnmappableCharacterBecomesTheDefaultCharacter) {
    // A lone surrogate half has no equivalent in any 8-bit code page.
    const std::wstring wide{L'x', static_cast<wchar_t>(0xD800), L'y'};
    EXPECT_EQ(wide_to_ansi(wide), "x?y");
}

}  // namespace
