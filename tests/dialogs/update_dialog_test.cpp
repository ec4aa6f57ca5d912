// The update dialog as the user meets it: its layout on consoles of several sizes, the
// header and buttons following the cursor, the marks, Enter pressing check and then
// install, and the buttons that open an entry's dialogs or its home page.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "dialog_fixture.h"
#include "platform/native_path.h"
#include "platform/shell_open.h"
#include "shell/plugin_identity.h"
#include "support/catalogue/catalogue_server.h"

namespace dialog_tests {
namespace {

using farhost::UserView;
namespace item = tarvine::update_dialog_item;

// Read from the table: with room to spare, one entry gives 10 rows and no entry gives 9; the
// height stops at two rows fewer than the console (30 gives 28, 25 gives 23). An 11-row console
// gets all 11 rows, and an 8-row one still gets 10.
TEST(UpdateDialogHeight, FollowsTheEntriesAndTheConsole) {
    struct Case {
        std::size_t entries;
        std::intptr_t console_rows;
        std::intptr_t height;
    };
    const Case cases[] = {
        {1, 25, 10},   // one entry: one list row
        {40, 30, 28},  // two rows fewer than the console; the list scrolls
        {16, 25, 23},  // exactly fits
        {17, 25, 23},
        {5, 11, 11},   // too small for the margin: the whole console, still one list row at least
        {5, 8, 10},    // smaller than the dialog can be: one list row, the host clips
        {1, 8, 10},
        {0, 25, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tarvine::update_dialog_height(c.entries, c.console_rows), c.height)
            << c.entries << " entries, " << c.console_rows << " rows";
}

TEST_F(DialogTest, OneEntryGivesATenRowDialogBuiltAsTheItemTableSays) {
    // A 30-row console, as in the height case above.
    start_host(30);
    host_entry();
    user.then([&](const UserView& view) {
            const farhost::Dialog& d = *view.dialog;
            EXPECT_TRUE(d.id == tarvine::plugin_guid);
            EXPECT_EQ(d.width, 64);
            EXPECT_EQ(d.height, 10);
            ASSERT_EQ(d.items.size(), 12u);
            struct Expected {
                far::FARDIALOGITEMTYPES type;
                std::intptr_t x1, y1, x2, y2;
                far::FARDIALOGITEMFLAGS flags;
            };
            // An x of zero marks items the host centres itself, so only their rows are compared.
            const Expected table[] = {
                {far::DI_DOUBLEBOX, 3, 1, 60, 8, 0},
                {far::DI_LISTBOX, 4, 2, 59, 2, 0x204060000},
                {far::DI_TEXT, 0, 3, 0, 3, far::DIF_SEPARATOR},
                {far::DI_TEXT, 5, 4, 59, 4, 0},
                {far::DI_BUTTON, 0, 5, 0, 5, 0x44000},
                {far::DI_BUTTON, 0, 5, 0, 5, 0x44000},
                {far::DI_BUTTON, 0, 5, 0, 5, 0x44000},
                {far::DI_BUTTON, 0, 5, 0, 5, 0x44000},
                {far::DI_TEXT, 0, 6, 0, 6, far::DIF_SEPARATOR},
                {far::DI_BUTTON, 0, 7, 0, 7, 0x10004C000},
                {far::DI_BUTTON, 0, 7, 0, 7, 0x8004C000},
                {far::DI_BUTTON, 0, 7, 0, 7, 0x4000},
            };
            for (std::size_t i = 0; i < 12; ++i) {
                SCOPED_TRACE(i);
                const farhost::DialogItem& it = view.item(static_cast<std::intptr_t>(i));
                EXPECT_EQ(it.type, table[i].type);
                // The host places centred buttons and separators itself.
                if (table[i].x1 != 0) {
                    EXPECT_EQ(it.x1, table[i].x1);
                    EXPECT_EQ(it.x2, table[i].x2);
                }
                EXPECT_EQ(it.y1, table[i].y1);
                EXPECT_EQ(it.y2, table[i].y2);
                // Only the focus may have moved since the dialog was made.
                EXPECT_EQ(it.flags & ~far::DIF_FOCUS, table[i].flags & ~far::DIF_FOCUS);
            }
            EXPECT_EQ(d.title(), L"Tarvine");
            EXPECT_EQ(d.focus, item::list);
            EXPECT_EQ(view.item(item::check).text, L"{ Chec&k }");
            EXPECT_EQ(view.item(item::install).text, L"[ &Install ]");
            EXPECT_EQ(view.item(item::header).text, tarvine::header_text(L"Far Manager"));
            EXPECT_EQ(list_texts(view), std::vector<std::wstring>{tarvine::format_line(inventory[0])});
            EXPECT_EQ(marks(view), std::vector<bool>{true});
            const farhost::Screen screen = view.screen();
            // The entry's title appears on two rows, once in the list line and once in the header.
            EXPECT_EQ(rows_with(screen, L"Far Manager"), 2) << screen.text();  // the line and the header
            EXPECT_EQ(rows_with(screen, L"[·Install·]"), 1) << screen.text();
        })
        .esc();
    run_dialog();
}

TEST_F(DialogTest, FortyEntriesOnAThirtyRowConsoleScrollNineteenRows) {
    start_host(30);
    host_entry();
    // Forty entries in all: the host line at index 0 and plug-ins 1 to 39.
    for (std::uint32_t n = 1; n < 40; ++n) plugin(n, L"Plug-in " + std::to_wstring(n));
    inventory.back().home_page_url.clear();
    // Entry 38 keeps a home page but loses its change log, so the two buttons are shown to follow
    // separate fields.
    inventory[38].home_page_url = L"https://example.org/38";
    inventory[38].changelog_url.clear();
    user.then([&](const UserView& view) {
            EXPECT_EQ(view.dialog->height, 28);
            // Height 28 leaves 19 rows for the list, nine rows fewer than the dialog.
            EXPECT_EQ(view.item(item::list).y2 - view.item(item::list).y1 + 1, 19);
            const farhost::Screen screen = view.screen();
            // The 19 visible rows hold the host line and plug-ins 1 to 18, so plug-in 19 is not on
            // screen yet.
            EXPECT_EQ(rows_with(screen, L"Plug-in "), 18) << screen.text();  // the host line and 18 plug-ins
            EXPECT_EQ(rows_with(screen, L"√Plug-in 19 "), 0);
            EXPECT_FALSE(view.item(item::home_page).disabled());
            EXPECT_FALSE(view.item(item::changelog).disabled());
        })
        .end()
        .then([&](const UserView& view) {
            // The last entry has no addresses: both buttons off while the header names it.
            EXPECT_EQ(view.item(item::header).text, tarvine::header_text(L"Plug-in 39"));
            EXPECT_TRUE(view.item(item::home_page).disabled());
            EXPECT_TRUE(view.item(item::changelog).disabled());
            const farhost::Screen screen = view.screen();
            EXPECT_EQ(rows_with(screen, L"√Plug-in 39 "), 1) << screen.text();
            EXPECT_EQ(rows_with(screen, L"Far Manager"), 0);
        })
        .up()
        .then([&](const UserView& view) {
            EXPECT_EQ(view.item(item::header).text, tarvine::header_text(L"Plug-in 38"));
            EXPECT_FALSE(view.item(item::home_page).disabled());
            EXPECT_TRUE(view.item(item::changelog).disabled());
        })
        .esc();
    run_dialog();
}

TEST_F(DialogTest, AConsoleTooSmallStillShowsOneListRow) {
    // An 8-row console: the dialog stays 10 rows with one list row, and the host clips it.
    start_host(8);
    host_entry();
    plugin(1, L"Alpha");
    plugin(2, L"Beta");
    user.then([&](const UserView& view) {
            EXPECT_EQ(view.dialog->height, 10);
            EXPECT_EQ(view.item(item::list).y1, view.item(item::list).y2);
        })
        .down()
        .then([&](const UserView& view) {
            EXPECT_EQ(view.item(item::header).text, tarvine::header_text(L"Alpha"));
            // After Down the single list row shows Alpha, so Alpha appears twice: in the list and
            // in the header.
            EXPECT_EQ(rows_with(view.screen(), L"Alpha "), 2);
        })
        .esc();
    run_dialog();
}

TEST_F(DialogTest, SpaceInsertAndMultiplyToggleMarks) {
    host_entry();
    plugin(1, L"Alpha");
    plugin(2, L"Beta");
    plugin(3, L"Gamma");
    auto expect_marks = [&](std::vector<bool> expected, std::intptr_t cursor) {
        // expected and cursor are copied because the returned check runs later, after this call's
        // parameters are gone.
        return [=, this](const UserView& view) {
            EXPECT_EQ(marks(view), expected);
            EXPECT_EQ(view.item(item::list).list_pos, cursor);
            EXPECT_EQ(view.item(item::header).text, tarvine::header_text(inventory[static_cast<std::size_t>(cursor)].title));
        };
    };
    // Traced: all lines start marked; Space on 0 clears it and moves to 1; Insert clears 1 and
    // moves to 2; End goes to 3 and Space clears it without moving; the multiply key then inverts
    // {F,F,T,F} into {T,T,F,T}.
    user.space()
        .then(expect_marks({false, true, true, true}, 1))
        .insert()
        .then(expect_marks({false, false, true, true}, 2))
        .end()
        .space()  // on the last line the cursor stays
        .then(expect_marks({false, false, true, false}, 3))
        .multiply()  // inverts every mark, not all set
        .then(expect_marks({true, true, false, true}, 3))
        .then([&](const UserView& view) {
            // The line texts are kept; a mark shows as √ in its column.
            EXPECT_EQ(list_texts(view)[2], tarvine::format_line(inventory[2]));
            EXPECT_EQ(rows_with(view.screen(), L"√Gamma"), 1) << view.screen().text();
            EXPECT_EQ(rows_with(view.screen(), L" Beta"), 1) << view.screen().text();
        })
        .esc();
    run_dialog();
}

TEST_F(DialogTest, GreyLinesKeepTheirGreyWhenMarkedAgain) {
    host_entry();
    user.then([&](const UserView& view) {
            far::FarListUpdate update{};
            update.StructSize = sizeof update;
            update.Index = 0;
            const std::wstring text = tarvine::format_line(inventory[0]);
            update.Item.Text = text.c_str();
            update.Item.Flags = far::LIF_GRAYED | far::LIF_SELECTED;
            core->host().dialogs().send_message(view.dialog->handle, far::DM_LISTUPDATE, item::list, &update);
        })
        .space()
        .then([&](const UserView& view) {
            EXPECT_EQ(view.item(item::list).lines[0].flags & (far::LIF_GRAYED | far::LIF_CHECKED),
                      far::LIF_GRAYED | far::LIF_CHECKED);
        })
        .esc();
    run_dialog();
}

TEST_F(DialogTest, EnterInTheListPressesCheckThenInstall) {
    testcatalogue::CatalogueServer server;
    // Skipped in builds that cannot start the local test server.
    if (!server.start()) GTEST_SKIP() << "no loopback test server in this build";
    // Both addresses point at the local server.
    ui.addresses = {server.base(), server.base()};
    server.set_answer(uid_number(1), testcatalogue::catalogue_answer({{"16", "41", "1", "5", "0", "0"}}));
    plugin(1, L"Alpha");
    user.enter()  // check is the default: a check runs
        .then([&](const UserView& view) {
            EXPECT_EQ(server.commands().size(), 1u);
            EXPECT_EQ(view.dialog->focus, item::install);
            EXPECT_TRUE(view.item(item::install).has(far::DIF_DEFAULTBUTTON) ||
                        view.item(item::install).text.rfind(L"{ ", 0) == 0);
            EXPECT_NE(list_texts(view)[0].find(L"\x1A 1.5"), std::wstring::npos);
        })
        .click_line(item::list, 0)
        .enter()  // now install is: no second check, and the dialog stays open
        .then([&](const UserView& view) {
            // The command count is still one, so the second Enter started no further check.
            EXPECT_EQ(server.commands().size(), 1u);
            EXPECT_FALSE(view.dialog->closed);
        })
        .esc();
    run_dialog();
}

// The host paints a redrawn dialog over the progress box: while a check goes on, the box
// is drawn again after each redraw of the dialog (as an entry starts and once its line is
// rewritten), so the user keeps seeing it.
TEST_F(DialogTest, TheProgressBoxIsDrawnAgainAfterEachRedrawOfTheDialog) {
    testcatalogue::CatalogueServer server;
    if (!server.start()) GTEST_SKIP() << "no loopback test server in this build";
    ui.addresses = {server.base(), server.base()};
    for (int i = 1; i <= 3; ++i) {
        server.set_answer(uid_number(i), testcatalogue::catalogue_answer({{"16", "41", "1", "5", "0", "0"}}));
        plugin(i, L"Plug-in " + std::to_wstring(i));
    }
    // Enter starts a check of all three entries; Esc then leaves the dialog.
    user.enter().esc();
    run_dialog();

    const auto drawn = user.drawings();
    int boxes = 0;
    // Each progress box must directly follow a drawing that is not a box, the redrawn dialog.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (!drawn[i].progress_box) continue;
        ++boxes;
        // A box as the very first drawing would have no dialog under it.
        ASSERT_GT(i, 0u);
        EXPECT_FALSE(drawn[i - 1].progress_box) << "box " << boxes << " drawn over a box, not over the redrawn dialog";
    }
    // Two boxes per entry, one as it starts and one after its line is rewritten: 3 entries give 6.
    EXPECT_EQ(boxes, 6);
    // The run's end redraws the dialog last: no box stays over it.
    ASSERT_FALSE(drawn.empty());
    EXPECT_FALSE(drawn.back().progress_box);
}

TEST_F(DialogTest, TheEntryButtonsOpenTheDialogsOfTheEntryUnderTheCursor) {
    host_entry();
    plugin(1, L"Alpha");
    // Down puts the cursor on Alpha before the settings button; click_line moves it back to the
    // host line before the information button.
    user.down()
        .click(4)  // settings
        .then([](const UserView& view) { EXPECT_EQ(view.dialog->title(), L"Settings for Alpha (v.1.1)"); })
        .esc()
        .click_line(item::list, 0)
        .click(5)  // information
        .then([](const UserView& view) { EXPECT_EQ(view.dialog->title(), L"Far Manager"); })
        .esc()
        .then([](const UserView& view) { EXPECT_EQ(view.dialog->title(), L"Tarvine"); })
        .esc();
    run_dialog();
    const auto dialogs = user.dialogs();
    // Three dialogs were shown: the update dialog, Alpha's settings and the host's information.
    ASSERT_EQ(dialogs.size(), 3u);
}

TEST(WebAddresses, OnlyWebAddressesAreHandedOn) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"https://www.farmanager.com", true}, {L"HTTP://example.org/x?a=1", true}, {L"http://", true},
        {L"", false}, {L"calc.exe", false}, {L"C:\\Windows\\system32\\cmd.exe", false},
        {L"-e /bin/sh", false}, {L"file:///etc/passwd", false}, {L"javascript:alert(1)", false},
        {L" https://leading.space", false},
    };
    for (const auto& [address, web] : cases) EXPECT_EQ(platform::is_web_address(address), web) << address;
}

#ifndef _WIN32
// The opener is pointed at a script that writes down its arguments.
TEST_F(DialogTest, HomePageAndChangeLogGoToTheOpenerAsOneArgument) {
    const std::filesystem::path folder = platform::to_native_path(core->folder());
    const std::filesystem::path script = folder / "opener.sh";
    const std::filesystem::path seen = folder / "opened.txt";
    {
        std::ofstream out(script);
        // The script appends its argument count and first argument, so "1|" shows the whole
        // address arrived as a single argument.
        out << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << seen.string() << "'\n";
    }
    // Gives the owner execute permission so the opener can run the script.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Points the opener at the script for this run only; it is unset after the run.
    setenv("TARVINE_OPENER", script.c_str(), 1);
    tarvine::PluginEntry& entry = host_entry();
    // An address with a space, a semicolon and a command substitution, which must reach the script
    // unchanged.
    entry.home_page_url = L"https://example.org/a b;$(touch x)";
    user.click(item::home_page).click(item::changelog).esc();
    run_dialog();
    unsetenv("TARVINE_OPENER");

    std::string text;
    // Polls every 100 ms, 200 times, until two lines are written, one for each button.
    for (int i = 0; i < 200; ++i) {  // both openers run on their own; wait up to 20 s
        std::ifstream in(seen);
        std::stringstream content;
        content << in.rdbuf();
        text = content.str();
        if (std::count(text.begin(), text.end(), '\n') >= 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(text.find("1|https://example.org/a b;$(touch x)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1|https://www.farmanager.com/changelog\n"), std::string::npos) << text;
    // No file named x exists, so the command substitution in the address never ran.
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
}
#endif

TEST_F(DialogTest, OpeningThePluginShowsTheListOfTheHostAndItsPlugins) {
    ASSERT_NE(core->host().load_plugin(testing_paths::test_plugin("sample_alpha")), nullptr);
    std::vector<std::wstring> lines;
    std::wstring header;
    user.then([&](const UserView& view) {
            lines = list_texts(view);
            header = view.item(item::header).text;
            // Nine rows besides the list, as in the one-entry layout.
            EXPECT_EQ(view.dialog->height, static_cast<std::intptr_t>(lines.size()) + 9);
        })
        .esc();
    // Esc closes the dialog, and open_plugin returns no panel.
    EXPECT_EQ(core->host().open_plugin(core->tarvine()), nullptr);
    // The list holds the host, the sample plug-in loaded above and this plug-in itself, in that
    // order.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind(L"Far Manager ", 0), 0u);
    EXPECT_EQ(lines[1].rfind(L"Alpha ", 0), 0u);
    EXPECT_EQ(lines[2].rfind(L"Tarvine ", 0), 0u);
    EXPECT_EQ(header, tarvine::header_text(L"Far Manager"));
    EXPECT_TRUE(user.misfits().empty());
    EXPECT_TRUE(core->host().violations().empty());
}

}  // namespace
}  // namespace dialog_tests
