#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::from_utf8;
using platform::to_utf8;

// The first and last code points of each length, and those beside the surrogate range.
TEST(Utf8Text, CodePointsAtTheEdgesRoundTrip) {
    const std::string edges[] = {"\x7F", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
                                 "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"};
    for (const std::string& text : edges) {
        const std::wstring wide = from_utf8(text);
        EXPECT_EQ(wide.find(L'\xFFFD'), std::wstring::npos) << text;
        EXPECT_EQ(to_utf8(wide), text);
    }
}

// Sequences that decode to no code point: each of their bytes becomes one U+FFFD, as a
// stray continuation byte does, and nothing else comes out.
TEST(Utf8Text, SequencesOfNoCodePointBecomeReplacements) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"overlong zero", "\xC0\x80"},
        {"overlong slash", "\xE0\x80\xAF"},
        {"overlong four-byte form", "\xF0\x82\x82\xAC"},
        {"high surrogate half", "\xED\xA0\x80"},
        {"low surrogate half", "\xED\xBF\xBF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"largest four-byte form", "\xF7\xBF\xBF\xBF"},
    };
    for (const auto& c : cases) {
        const std::wstring wide = from_utf8("<" + c.bytes + ">");
        EXPECT_EQ(wide, L"<" + std::wstring(c.bytes.size(), L'\xFFFD') + L">") << c.what;
    }
}

}  // namespace
