// The update dialog's list lines and header: fixed columns whatever the texts, and
// the header and page buttons following the entry in a dialog of the stand-in host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/version_numbers.h"
#include "support/core_in_host.h"
#include "ui/list_lines.h"

namespace {

using tarvine::PluginEntry;
using tarvine::PluginVersion;

constexpr GUID some_plugin = {0x1234, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

// Official and custom default to an empty version, which the cases below expect to show as "n/a".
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
    // A title over 25 units keeps its first 22 and gains "...", so the column stays at 25. An
    // all-zero installed version prints as "n/a".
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
        // The arrow check is skipped for installed versions wider than 11 units, because they push
        // the arrow right. "100.200.300.4000" is 16 units, so its arrow starts at 41.
        if (tarvine::format_version(c.e.installed_version).size() <= 11) {
            EXPECT_EQ(line.substr(36, 3), L" \x1A ");
        }
    }
}

// The expected leading spaces are the spare units halved, rounded up, so an odd spare unit goes
// before the title. Length 1 gives 25 before and 24 after, length 49 gives 1 and 0, and 51 or more
// is cut to 47 units plus "...".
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
        // Letters cycle from a to z, so a cut at any length is visible in the text.
        for (std::size_t i = 0; i < c.title_length; ++i) title += static_cast<wchar_t>(L'a' + i % 26);
        const std::wstring header = tarvine::header_text(title);
        ASSERT_EQ(header.size(), 50u);
        // An empty title leaves the header as 50 spaces, so no non-space is found.
        EXPECT_EQ(header.find_first_not_of(L' '), c.title_length ? c.leading_spaces : std::wstring::npos);
        if (c.cut) {
            EXPECT_EQ(header, title.substr(0, 47) + L"...");
        } else {
            EXPECT_EQ(header.substr(c.leading_spaces, c.title_length), title);
            // Everything after the title must be spaces up to the fixed 50 units.
            EXPECT_EQ(header.find_first_not_of(L' ', c.leading_spaces + c.title_length), std::wstring::npos);
        }
    }
}

// ---- The header in a dialog of the stand-in host ----------------------------------------

// Items 0 to 10 laid out as the update dialog numbers them; only 3, 6 and 7 matter.
std::vector<far::FarDialogItem> update_dialog_items() {
    // Each item starts as a one-row text at row i+1, columns 5 to 60. The box and buttons then
    // override that.
    std::vector<far::FarDialogItem> items(11);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].Type = far::DI_TEXT;
        items[i].X1 = 5;
        items[i].Y1 = static_cast<std::intptr_t>(i) + 1;
        items[i].X2 = 60;
        items[i].Y2 = items[i].Y1;
    }
    items[0].Type = far::DI_DOUBLEBOX;
    items[0].X1 = 3;
    items[0].Y1 = 1;
    items[0].X2 = 70;
    items[0].Y2 = 14;
    // Items 9 and 10 are buttons too, so the layout matches the dialog's numbering even though
    // they are not checked.
    for (std::size_t button : {6u, 7u, 9u, 10u}) items[button].Type = far::DI_BUTTON;
    items[6].Data = L"Home page";
    items[7].Data = L"Change log";
    return items;
}

// Three entries cover the page-button cases: the host entry has both URLs, the second has none,
// and the third has only a change-log URL.
TEST(ListLinesHeader, RefreshHeaderNamesTheEntryAndEnablesItsPageButtons) {
    testing_host::CoreInHost core("header");
    tarvine::PluginInventory inventory;
    PluginEntry host(tarvine::zero_guid);
    host.title = L"Far Manager";
    host.home_page_url = L"https://home.example/";
    host.changelog_url = L"https://home.example/changes";
    inventory.push_back(host);
    // Sixty units is over the 50-unit header, so refresh_header must show 47 units and "...".
    PluginEntry bare = entry(std::wstring(60, L'x'), {1, 0, 0, 0});  // no pages, title too long
    inventory.push_back(bare);
    PluginEntry half = entry(L"Half", {1, 0, 0, 0});
    half.changelog_url = L"https://half.example/changes";
    inventory.push_back(half);

    const auto items = update_dialog_items();
    const auto& api = tarvine::host_api().info;
    HANDLE dialog = api.DialogInit(&tarvine::plugin_guid, &tarvine::plugin_guid, -1, -1, 74, 16, nullptr,
                                   items.data(), items.size(), 0, far::FDLG_NONE, nullptr, nullptr);
    ASSERT_NE(dialog, far::invalid_handle());
    // The host's record of the dialog lets the test read item text and disabled state after each
    // refresh_header call.
    const farhost::Dialog* shown = core.host().dialogs().find(dialog);
    ASSERT_NE(shown, nullptr);
    auto header = [&] { return shown->items[tarvine::update_dialog_item::header].text; };
    auto enabled = [&](std::intptr_t item) { return !shown->items[static_cast<std::size_t>(item)].disabled(); };

    tarvine::refresh_header(dialog, inventory, 0);
    EXPECT_EQ(header(), tarvine::header_text(L"Far Manager"));
    EXPECT_TRUE(enabled(tarvine::update_dialog_item::home_page));
    EXPECT_TRUE(enabled(tarvine::update_dialog_item::changelog));

    tarvine::refresh_header(dialog, inventory, 1);
    EXPECT_EQ(header(), std::wstring(47, L'x') + L"...");
    EXPECT_FALSE(enabled(tarvine::update_dialog_item::home_page));
    EXPECT_FALSE(enabled(tarvine::update_dialog_item::changelog));

    tarvine::refresh_header(dialog, inventory, 2);
    // "Half" is 4 units, leaving 46 spare, split 23 and 23.
    EXPECT_EQ(header(), spaces(23) + L"Half" + spaces(23));
    EXPECT_FALSE(enabled(tarvine::update_dialog_item::home_page));
    EXPECT_TRUE(enabled(tarvine::update_dialog_item::changelog));

    // The dialog is freed through the same API that created it, once all three refreshes are
    // checked.
    api.DialogFree(dialog);
}

}  // namespace
