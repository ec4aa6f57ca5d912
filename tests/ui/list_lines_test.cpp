// The update dialog's list lines and header: fixed columns whatever the texts.
#include <gtest/gtest.h>

#include <string>

#include "sources/version_numbers.h"
#include "ui/list_lines.h"

namespace {

using tarvine::PluginEntry;
using tarvine::PluginVersion;

constexpr GUID some_plugin = {0x1234, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

PluginEntry entry(std::wstring title, PluginVersion installed, PluginVersion official = {},
                  PluginVersion custom = {}) {
    PluginEntry e(some_plugin);
    e.title = std::move(title);
    e.installed_version = installed;
    e.official_version = official;
    e.custom_version = custom;
    return e;
}

std::wstring spaces(std::size_t n) { return std::wstring(n, L' '); }

TEST(ListLines, TitleColumnIsAlways25AndTheArrowStartsAt36) {
    const std::wstring t25 = L"ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 units
    const std::wstring t26 = t25 + L"Z";
    struct Case {
        const char* what;
        PluginEntry e;
        std::wstring line;
    };
    const Case cases[] = {
        {"short title padded", entry(L"Alpha", {1, 4, 5, 600}, {1, 5, 0, 0}),
         L"Alpha" + spaces(20) + L"1.4.5.600" + spaces(2) + L" \x1A 1.5"},
        {"title of exactly 25 whole", entry(t25, {1, 2, 0, 0}),
         t25 + L"1.2" + spaces(8) + L" \x1A n/a"},
        {"title of 26 cut to 22 and ...", entry(t26, {1, 2, 0, 0}),
         t25.substr(0, 22) + L"..." + L"1.2" + spaces(8) + L" \x1A n/a"},
        {"empty title", entry(L"", {0, 0, 0, 0}), spaces(25) + L"n/a" + spaces(8) + L" \x1A n/a"},
        {"installed version of 11 units: no padding", entry(L"x", {10, 20, 30, 40}),
         L"x" + spaces(24) + L"10.20.30.40" + L" \x1A n/a"},
        {"installed version longer than 11: no padding", entry(L"x", {100, 200, 300, 4000}),
         L"x" + spaces(24) + L"100.200.300.4000" + L" \x1A n/a"},
        {"custom newer than official", entry(L"x", {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0}),
         L"x" + spaces(24) + L"1.0" + spaces(8) + L" \x1A 1.2"},
        {"official newer than custom", entry(L"x", {1, 0, 0, 0}, {2, 0, 0, 0}, {1, 9, 9, 9}),
         L"x" + spaces(24) + L"1.0" + spaces(8) + L" \x1A 2.0"},
        {"only custom found", entry(L"x", {1, 0, 0, 0}, {}, {0, 0, 0, 7}),
         L"x" + spaces(24) + L"1.0" + spaces(8) + L" \x1A 0.0.0.7"},
        {"a negative official version is below nothing found", entry(L"x", {1, 0, 0, 0}, {-1, 0, 0, 0}, {}),
         L"x" + spaces(24) + L"1.0" + spaces(8) + L" \x1A n/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring line = tarvine::format_line(c.e);
        EXPECT_EQ(line, c.line);
        if (tarvine::format_version(c.e.installed_version).size() <= 11) {
            EXPECT_EQ(line.substr(36, 3), L" \x1A ");
        }
    }
}

TEST(ListLines, HeaderIsCentredIn50Units) {
    struct Case {
        std::size_t title_length;
        std::size_t leading_spaces;
        bool cut;
    };
    const Case cases[] = {
        {0, 25, false}, {1, 25, false}, {2, 24, false}, {25, 13, false},
        {48, 1, false}, {49, 1, false}, {50, 0, false}, {51, 0, true}, {80, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title_length);
        std::wstring title;
        for (std::size_t i = 0; i < c.title_length; ++i) title += static_cast<wchar_t>(L'a' + i % 26);
        const std::wstring header = tarvine::header_text(title);
        ASSERT_EQ(header.size(), 50u);
        EXPECT_EQ(header.find_first_not_of(L' '), c.title_length ? c.leading_spaces : std::wstring::npos);
        if (c.cut) {
            EXPECT_EQ(header, title.substr(0, 47) + L"...");
        } else {
            EXPECT_EQ(header.substr(c.leading_spaces, c.title_length), title);
            EXPECT_EQ(header.find_first_not_of(L' ', c.leading_spaces + c.title_length), std::wstring::npos);
        }
    }
}

}  // namespace
