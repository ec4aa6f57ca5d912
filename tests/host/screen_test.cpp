// What the user sees: dialogs and message boxes drawn as text screens.
#include <gtest/gtest.h>

#include "dialog_render.h"
#include "dialog_test_support.h"
#include "scripted_frontend.h"

namespace {

using namespace farhost;
using namespace dialog_testing;

std::wstring spaces(int n) { return std::wstring(static_cast<std::size_t>(n), L' '); }
std::wstring repeat(wchar_t ch, int n) { return std::wstring(static_cast<std::size_t>(n), ch); }

// Rows are joined with a line feed between them and none after the last, the form text() is
// compared in.
std::wstring join(const std::vector<std::wstring>& rows) {
    std::wstring all;
    for (std::size_t i = 0; i < rows.size(); ++i) all += (i ? L"\n" : L"") + rows[i];
    return all;
}

class Screens : public ::testing::Test {
protected:
    ScriptedFrontend user;
    StandInHost host{user};
    TestProc proc;
};

TEST_F(Screens, ASmallDialogAsAWhole) {
    std::vector<far::FarDialogItem> items = {
        item(far::DI_DOUBLEBOX, 3, 1, 36, 8, L"&Proxy"),
        item(far::DI_CHECKBOX, 5, 2, 34, 2, L"&Use a proxy", 0, 1),
        item(far::DI_CHECKBOX, 5, 3, 34, 3, L"NTLM", far::DIF_DISABLE),
        item(far::DI_TEXT, 5, 4, 13, 4, L"Address:"),
        item(far::DI_EDIT, 15, 4, 34, 4, L"proxy:8080"),
        item(far::DI_TEXT, 5, 5, 13, 5, L"Password:"),
        item(far::DI_PSWEDIT, 15, 5, 34, 5, L"s3cret"),
        item(far::DI_TEXT, 0, 6, 0, 6, nullptr, far::DIF_SEPARATOR),
        item(far::DI_BUTTON, 0, 7, 0, 7, L"OK", far::DIF_CENTERGROUP | far::DIF_DEFAULTBUTTON),
        item(far::DI_BUTTON, 0, 7, 0, 7, L"&Cancel", far::DIF_CENTERGROUP),
    };
    HANDLE dialog = make_dialog(40, 10, items, &proc);
    const Screen screen = render_dialog(*engine().find(dialog));
    EXPECT_EQ(screen.width(), 40);
    EXPECT_EQ(screen.height(), 10);
    // The screen is 40 cells wide, yet each expected row ends at its last visible cell, so text()
    // drops trailing blanks. The frame runs from X1 3 to X2 36, 32 cells inside: 12 + " Proxy "
    // (7) + 13 on the title bar, 7 + "{ OK } [ Cancel ]" (17) + 8 on the button row. The hot-key &
    // is hidden, the disabled NTLM check box has dots for its blanks, and the password shows one
    // star per character.
    const std::wstring expected = join({
        L"",
        L"   ╔" + repeat(L'═', 12) + L" Proxy " + repeat(L'═', 13) + L"╗",
        L"   ║ [x] Use a proxy" + spaces(16) + L"║",
        L"   ║ [·]·NTLM" + spaces(23) + L"║",
        L"   ║ Address:  proxy:8080" + spaces(11) + L"║",
        L"   ║ Password: ******" + spaces(15) + L"║",
        L"   ╟" + repeat(L'─', 32) + L"╢",
        L"   ║" + spaces(7) + L"{ OK } [ Cancel ]" + spaces(8) + L"║",
        L"   ╚" + repeat(L'═', 32) + L"╝",
        L"",
    });
    EXPECT_EQ(screen.text(), expected);
    engine().free(dialog);
}

TEST_F(Screens, AListBoxShowsMarksGreyLinesAndScrollsToItsCursor) {
    far::FarListItem lines[] = {
        {far::LIF_CHECKED, L"Alpha", {}},   {far::LIF_GRAYED, L"Beta", {}},
        {far::LIF_CHECKED, L"Gamma", {}},   {0, L"Delta", {}},
        {far::LIF_SELECTED, L"Epsilon", {}}, {0, L"Zeta", {}},
    };
    far::FarList list{sizeof(far::FarList), std::size(lines), lines};
    std::vector<far::FarDialogItem> items = {list_item(far::DI_LISTBOX, 2, 1, 27, 6, &list)};
    items[0].Data = L"Items";
    HANDLE dialog = make_dialog(30, 8, items, &proc);

    // The frame from Y1 1 to Y2 6 leaves four list rows; the cursor starts on the LIF_SELECTED
    // Epsilon (index 4), so the view scrolls until it is the last visible row, showing Beta to
    // Epsilon. ">" marks the cursor, "√" a check, and a greyed line is padded with dots; the title
    // sits in 24 inner cells as 8 + 7 + 9.
    const std::wstring expected = join({
        L"",
        L"  ┌" + repeat(L'─', 8) + L" Items " + repeat(L'─', 9) + L"┐",
        L"  │··Beta" + spaces(18) + L"│",
        L"  │ √Gamma" + spaces(17) + L"│",
        L"  │  Delta" + spaces(17) + L"│",
        L"  │> Epsilon" + spaces(15) + L"│",
        L"  └" + repeat(L'─', 24) + L"┘",
        L"",
    });
    EXPECT_EQ(render_dialog(*engine().find(dialog)).text(), expected);

    // The plug-in moves the cursor to the top: the list scrolls back.
    far::FarListPos pos{sizeof pos, 0, -1};
    send(dialog, far::DM_LISTSETCURPOS, 0, &pos);
    const std::vector<std::wstring> rows = render_dialog(*engine().find(dialog)).lines();
    EXPECT_EQ(rows[2].substr(2, 10), L"│>√Alpha  ");
    EXPECT_EQ(rows[5].substr(2, 10), L"│  Delta  ");
    engine().free(dialog);
}

TEST_F(Screens, HotKeyMarkersAreHiddenExceptInListsThatAskForTheText) {
    far::FarListItem lines[] = {{0, L"R&&D", {}}, {0, L"&Plain", {}}};
    far::FarList list{sizeof(far::FarList), std::size(lines), lines};
    // Both passes share one list; only DIF_LISTNOAMPERSAND differs. Without it "&&" shows as "&"
    // and a single "&" vanishes; the text item loses its marker either way.
    for (const bool raw : {false, true}) {
        std::vector<far::FarDialogItem> items = {
            list_item(far::DI_LISTBOX, 0, 0, 9, 1, &list,
                      far::DIF_LISTNOBOX | (raw ? far::DIF_LISTNOAMPERSAND : 0)),
            item(far::DI_TEXT, 0, 2, 9, 2, L"Sa&ve"),
        };
        HANDLE dialog = make_dialog(10, 3, items, nullptr);
        const std::vector<std::wstring> rows = render_dialog(*engine().find(dialog)).lines();
        // lines() keeps each row's trailing blanks, so every row is the full width of 10.
        EXPECT_EQ(rows[0], raw ? L"> R&&D    " : L"> R&D     ") << raw;
        EXPECT_EQ(rows[1], raw ? L"  &Plain  " : L"  Plain   ") << raw;
        EXPECT_EQ(rows[2], L"Save      ");
        engine().free(dialog);
    }
}

TEST_F(Screens, MessageBoxesWithAndWithoutButtons) {
    HostMessage warning;
    warning.flags = far::FMSG_WARNING;
    warning.title = L"Tarvine";
    warning.lines = {L"The check failed."};
    warning.buttons = {L"OK"};
    // The warning title gains "! "; the bar is 4 + 11 + 4 = 19 cells, the line plus one blank each
    // side, and a separator sits above the button row.
    EXPECT_EQ(render_message(warning).text(), join({
                                                  L"",
                                                  L"   ╔════ ! Tarvine ════╗",
                                                  L"   ║ The check failed. ║",
                                                  L"   ╟" + repeat(L'─', 19) + L"╢",
                                                  L"   ║      { OK }       ║",
                                                  L"   ╚" + repeat(L'═', 19) + L"╝",
                                                  L"",
                                              }));

    HostMessage progress;
    progress.title = L"Checking";
    progress.lines = {L"████░░", L"Alpha"};
    // Without buttons there is neither separator nor button row, and lines are centred in the 12
    // inner cells: 3 + 6 + 3.
    EXPECT_EQ(render_message(progress).text(), join({
                                                   L"",
                                                   L"   ╔═ Checking ═╗",
                                                   L"   ║   ████░░   ║",
                                                   L"   ║   Alpha    ║",
                                                   L"   ╚" + repeat(L'═', 12) + L"╝",
                                                   L"",
                                               }));

    // Two buttons, lines centred or left-aligned.
    HostMessage question;
    question.flags = far::FMSG_LEFTALIGN;
    question.title = L"Q";
    question.lines = {L"Close the host now?", L"Yes"};
    question.buttons = {L"&Yes", L"No"};
    const std::vector<std::wstring> rows = render_message(question).lines();
    // With FMSG_LEFTALIGN the body row starts one blank after the frame; the 21 inner cells match
    // the longest line, 19 characters, plus a blank on each side.
    EXPECT_EQ(rows[3].substr(0, 26), L"   ║ Yes" + spaces(17) + L"║");
    // Buttons stay centred: 3 + 14 + 4 = 21, with the first label's & removed and the first button
    // in braces.
    EXPECT_EQ(rows[5].substr(0, 26), L"   ║" + spaces(3) + L"{ Yes } [ No ]" + spaces(4) + L"║");

    // The focused button, as a front end that moves among them shows it: its cells only.
    for (std::intptr_t focused : {-1, 0, 1}) {
        const Screen screen = render_message(question, focused);
        std::wstring shaded;
        for (int x = 0; x < screen.width(); ++x)
            if (screen.at(x, 5).shade == Shade::focused) shaded += screen.at(x, 5).ch;
        EXPECT_EQ(shaded, focused == 0 ? L"{ Yes }" : focused == 1 ? L"[ No ]" : L"") << focused;
        EXPECT_EQ(screen.text(), render_message(question).text());
    }
}

// The real console never breaks a line at a control character inside a text: a line
// feed in one item of a message shows as ◙ on the same row, U+001A as an arrow.
TEST_F(Screens, ControlCharactersInTextsShowAsConsoleGlyphsOnTheirRow) {
    HostMessage failure;
    failure.title = L"T";
    failure.lines = {L"copy from\nC:\\a", L"1.0 \x1A 2.0"};
    failure.buttons = {L"OK"};
    const std::vector<std::wstring> rows = render_message(failure).lines();
    // Eight rows: blank, top, two text rows, separator, button row, bottom, blank; the line feed
    // adds no row.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_NE(rows[2].find(L"copy from\u25D9C:\\a"), std::wstring::npos) << rows[2];
    EXPECT_NE(rows[3].find(L"1.0 \u2192 2.0"), std::wstring::npos) << rows[3];
}

}  // namespace
