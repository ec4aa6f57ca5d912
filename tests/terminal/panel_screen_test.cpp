// The host's own screens laid out as text, and the colours their cells get.
#include <gtest/gtest.h>

#include <filesystem>

#include "panel_screen.h"
#include "platform/native_path.h"
#include "stand_in_host.h"
#include "support/core_in_host.h"
#include "support/test_paths.h"
#include "terminal_colours.h"

namespace {

using namespace farhost;

// Puts a newline between rows and none after the last, the form compared against Screen::text();
// an empty row, as at the start and end of the menu, gives a blank line.
std::wstring join(std::initializer_list<std::wstring> rows) {
    std::wstring all;
    for (const std::wstring& row : rows) all += row + L"\n";
    if (!all.empty()) all.pop_back();
    return all;
}

TEST(PanelScreen, ListsThePluginsWithTheirVersionsAboveTheKeyBar) {
    // The third title is wider than its column and comes out cut to the column's 18 characters,
    // with no mark of the cut.
    const std::vector<PanelLine> lines = {{L"Alpha", L"1.4.5.600", L"sample_alpha.so"},
                                          {L"Tarvine", L"3.18.0.3258", L"Tarvine.so"},
                                          {L"A title longer than its column", L"(unloaded)", L"long.so"}};
    // Width 60 and height 10 give nine rows of framed panel, with the unused list row left blank,
    // and the key bar as the tenth.
    const Screen screen = layout_panel(lines, 60, 10);
    EXPECT_EQ(screen.text(),
              join({
                  L"╔════════════════════════ Plug-ins ════════════════════════╗",
                  L"║       Title        │    Version    │        File         ║",
                  L"║ Alpha              │ 1.4.5.600     │ sample_alpha.so     ║",
                  L"║ Tarvine            │ 3.18.0.3258   │ Tarvine.so          ║",
                  L"║ A title longer tha │ (unloaded)    │ long.so             ║",
                  L"║                    │               │                     ║",
                  L"╟────────────────────┴───────────────┴─────────────────────╢",
                  L"║ 3 plug-ins   F11 plug-ins menu   F9 configuration   F10  ║",
                  L"╚══════════════════════════════════════════════════════════╝",
                  L"1Help2   3   4   5   6   7   8   9Conf10Quit11Plugins12",
              }));
    // The parts, by shade: title and labels, headings, numbers; the rest panel text.
    EXPECT_EQ(screen.at(26, 0).shade, Shade::focused);  // in " Plug-ins "
    // at() takes column, then row: column 8 of row 1 is the 'T' of "Title", and column 26 of row 0
    // is the 'P' of "Plug-ins".
    EXPECT_EQ(screen.at(8, 1).shade, Shade::cursor);    // "Title"
    EXPECT_EQ(screen.at(2, 2).shade, Shade::plain);
    EXPECT_EQ(screen.at(0, 9).shade, Shade::field);     // "1"
    EXPECT_EQ(screen.at(1, 9).shade, Shade::focused);   // "Help"
}

// The panel is laid out from the registry at every redraw: a plug-in replaced by a newer
// module (what an installation does) shows its new version, an unloaded one says so.
TEST(PanelScreen, LinesFollowTheRegistryThroughUnloadAndReload) {
    testing_host::NoUser user;
    farhost::StandInHost host(user);
    const std::wstring v1 = testing_paths::test_plugin("sample_update_v1");
    const std::wstring v2 = testing_paths::test_plugin("sample_update_v2");
    const auto folder = std::filesystem::path(platform::to_native_path(testing_paths::make_temp_folder("panel")));
    // The v1 module is copied into a fresh folder under its own file name, so v2 can later be
    // written over that same path as an installation would.
    const auto installed = folder / std::filesystem::path(platform::to_native_path(v1)).filename();
    std::filesystem::copy_file(platform::to_native_path(v1), installed);
    const std::wstring path = platform::from_native_path(installed);
    const std::wstring file = platform::from_native_path(installed.filename());

    // With Alpha loaded first, the updatable module is the second line.
    ASSERT_NE(host.load_plugin(testing_paths::test_plugin("sample_alpha")), nullptr);
    Plugin* plugin = host.load_plugin(path);
    ASSERT_NE(plugin, nullptr) << host.load_error();
    std::vector<PanelLine> lines = panel_lines(host.plugins());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].title, L"Alpha");
    EXPECT_EQ(lines[0].version, L"1.4.5.600");
    EXPECT_EQ(lines[1].title, L"Updatable");
    EXPECT_EQ(lines[1].version, L"1.4.5.600");
    EXPECT_EQ(lines[1].file, file);

    // Unloading keeps the plug-in in the registry: its line stays and shows "(unloaded)" as its
    // version.
    host.unload_plugin(plugin);
    EXPECT_EQ(panel_lines(host.plugins())[1].version, L"(unloaded)");
    std::filesystem::copy_file(platform::to_native_path(v2), installed, std::filesystem::copy_options::overwrite_existing);
    // Loading the same path again returns the Plugin object the registry already held.
    ASSERT_EQ(host.load_plugin(path), plugin);
    lines = panel_lines(host.plugins());
    EXPECT_EQ(lines[1].version, L"2.4.5.600");
    EXPECT_NE(layout_panel(lines, 80, 25).text().find(L"Updatable"), std::wstring::npos);
    // Unloaded before its folder is removed; the error_code overload keeps a failed cleanup from
    // throwing.
    host.unload_plugin(plugin);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST(PanelScreen, KeyBarGivesEveryKeyItsShareAndTheLabelsRoomFirst) {
    const Screen bar = layout_key_bar(80);
    ASSERT_EQ(bar.height(), 1);
    // The text stops at 72 characters, yet cell 79 still has the label shade, so the blank cells
    // after the last number run to the row's end.
    EXPECT_EQ(bar.text(), L"1Help 2     3     4     5     6     7     8     9Conf 10Quit 11Plugins12");
    // Numbers white on black, labels (blank ones too) black on cyan, to the last cell.
    EXPECT_EQ(bar.at(0, 0).shade, Shade::field);
    EXPECT_EQ(bar.at(5, 0).shade, Shade::focused);
    EXPECT_EQ(bar.at(79, 0).shade, Shade::focused);
    // Narrower than the numbers: cut, never past the edge.
    EXPECT_EQ(layout_key_bar(10).text(), L"1234567891");
}

TEST(PanelScreen, TooSmallForThePanelIsLeftBlank) {
    // One column or one row short of the minimum, not even the frame is drawn: only blanks and
    // newlines remain.
    EXPECT_EQ(layout_panel({}, panel_min_width - 1, 20).text().find_first_not_of(L" \n"), std::wstring::npos);
    EXPECT_EQ(layout_panel({}, 80, panel_min_height - 1).text().find_first_not_of(L" \n"), std::wstring::npos);
}

TEST(PanelScreen, MenusFrameTheirEntriesAndShadeTheCursorLine) {
    // The last argument is the cursor index: 1 puts the cursor on "Tarvine", the screen's fourth
    // row once the blank first row and the top border are counted.
    const Screen menu = layout_menu(L"Plugin commands", {L"Alpha", L"Tarvine"}, 1);
    // The frame sits two columns in, with a blank row above and below, and is as wide as the title
    // set between "═ " and " ═"; the entries are padded to that width.
    EXPECT_EQ(menu.text(), join({
                               L"",
                               L"  ╔═ Plugin commands ═╗",
                               L"  ║ Alpha             ║",
                               L"  ║ Tarvine           ║",
                               L"  ╚═══════════════════╝",
                               L"",
                           }));
    EXPECT_EQ(menu.at(4, 3).shade, Shade::cursor);
    // Column 19 is padding after "Tarvine", just inside the closing border, and it still takes the
    // cursor shade.
    EXPECT_EQ(menu.at(19, 3).shade, Shade::cursor);  // the whole line inside the frame
    EXPECT_EQ(menu.at(4, 2).shade, Shade::plain);
    // An empty menu keeps one blank line.
    EXPECT_EQ(layout_menu(L"Plugins configuration", {}, 0).height(), 5);
}

TEST(TerminalColours, EachLayerPaintsItsShades) {
    struct Case {
        Layer layer;
        Shade shade;
        wchar_t ch;
        Colour expected;
    };
    // In the dialog layer a plain box-drawing character is painted as frame while a plain '√'
    // stays text, the warning shade wins over the frame, and field, focused and cursor share one
    // colour; in the panel layer plain border characters keep the text colour.
    const Case cases[] = {
        {Layer::panel, Shade::plain, L'A', Colour::panel_text},
        {Layer::panel, Shade::plain, L'║', Colour::panel_text},
        {Layer::panel, Shade::focused, L'H', Colour::panel_title},
        {Layer::panel, Shade::cursor, L'T', Colour::panel_heading},
        {Layer::panel, Shade::field, L'1', Colour::key_number},
        {Layer::menu, Shade::plain, L'A', Colour::menu_text},
        {Layer::menu, Shade::cursor, L'A', Colour::menu_cursor},
        {Layer::dialog, Shade::plain, L'A', Colour::dialog_text},
        {Layer::dialog, Shade::plain, L'╔', Colour::dialog_frame},
        {Layer::dialog, Shade::plain, L'─', Colour::dialog_frame},
        {Layer::dialog, Shade::plain, L'√', Colour::dialog_text},
        {Layer::dialog, Shade::field, L' ', Colour::dialog_field},
        {Layer::dialog, Shade::focused, L'O', Colour::dialog_field},
        {Layer::dialog, Shade::cursor, L'>', Colour::dialog_field},
        {Layer::dialog, Shade::dim, L'x', Colour::dialog_dim},
        {Layer::dialog, Shade::warning, L'!', Colour::warning_text},
        {Layer::dialog, Shade::warning, L'╔', Colour::warning_text},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colour_of(c.layer, c.shade, c.ch), c.expected)
            << static_cast<int>(c.layer) << "/" << static_cast<int>(c.shade) << "/" << static_cast<int>(c.ch);
    // Dim text is dark grey where the terminal has it.
    EXPECT_EQ(colour_choice(Colour::dialog_dim, 8).foreground, 8);
    EXPECT_EQ(colour_choice(Colour::dialog_dim, 0).foreground, 0);
}

}  // namespace
