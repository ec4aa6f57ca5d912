// The user's keys and clicks in a dialog: what the procedure hears (DN_ events) and
// what the host does by default when the procedure leaves them to it.
#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "scripted_frontend.h"

namespace {

using namespace farhost;
using namespace dialog_testing;

// Fixture for the key tests: steps queued on `user` before run() are played in order while the
// dialog runs. TearDown frees whatever dialog is left and expects `user.misfits()` to be empty.
class DialogKeys : public ::testing::Test {
protected:
    ScriptedFrontend user;
    // Members are built in declaration order, so `user` already exists when `host` is constructed
    // from it.
    StandInHost host{user};
    TestProc proc;
    std::vector<far::FarDialogItem> items;

    // Runs a fresh dialog of `items` to its end; the dialog stays for reading back.
    std::intptr_t run() {
        // Each call makes a new 40 x 12 dialog from the current `items`, so a test can change
        // `items` between runs. The tests free the previous handle before calling run again.
        dialog = make_dialog(40, 12, items, &proc);
        return engine().run(dialog);
    }
    std::intptr_t check(std::intptr_t index) { return send(dialog, far::DM_GETCHECK, index); }
    std::wstring text(std::intptr_t index) {
        // The host's pointer is copied into a std::wstring at once, so the result does not depend
        // on that buffer afterwards.
        return reinterpret_cast<const wchar_t*>(send(dialog, far::DM_GETCONSTTEXTPTR, index));
    }
    // Registers a callback that notes where the focus is.
    ScriptedFrontend& note_focus(std::vector<std::intptr_t>& seen) {
        // The lambda holds `seen` by reference and runs later, inside run(), so the vector must
        // live until run() returns. It notes the focus before whatever key is chained on the
        // returned frontend.
        return user.then([&seen](const UserView& view) { seen.push_back(view.dialog->focus); });
    }
    void TearDown() override {
        // Freed only when set, so tests that free a dialog themselves must replace or clear the
        // handle.
        if (dialog) engine().free(dialog);
        EXPECT_TRUE(user.misfits().empty());
    }

    HANDLE dialog = nullptr;
};

TEST_F(DialogKeys, FocusMovesAmongItemsThatCanHaveIt) {
    items = {
        item(far::DI_DOUBLEBOX, 3, 1, 36, 10, L"Box"),
        item(far::DI_TEXT, 5, 2, 20, 2, L"Label"),
        item(far::DI_EDIT, 5, 3, 30, 3),
        item(far::DI_CHECKBOX, 5, 4, 30, 4, L"disabled", far::DIF_DISABLE),
        item(far::DI_CHECKBOX, 5, 5, 30, 5, L"hidden", far::DIF_HIDDEN),
        item(far::DI_CHECKBOX, 5, 6, 30, 6, L"no focus", far::DIF_NOFOCUS),
        item(far::DI_CHECKBOX, 5, 7, 30, 7, L"first", far::DIF_FOCUS),
        item(far::DI_BUTTON, 0, 8, 0, 8, L"OK", far::DIF_CENTERGROUP),
        item(far::DI_BUTTON, 0, 8, 0, 8, L"Cancel", far::DIF_CENTERGROUP),
    };
    std::vector<std::intptr_t> seen;
    // Each note is taken before its key, so the first entry is 6, the DIF_FOCUS check box. Tab
    // goes from 6 to 7 to 8 and never stops on the box, the text, or the disabled, hidden and
    // DIF_NOFOCUS check boxes at 3 to 5.
    note_focus(seen).tab();
    note_focus(seen).tab();
    note_focus(seen).tab();  // wraps round to the edit field
    // From 2, Shift+Tab wraps back to 8. Up then gives 7, Down gives 8, and Down again wraps to 2.
    note_focus(seen).shift_tab();
    note_focus(seen).up();
    note_focus(seen).down();
    note_focus(seen).down();
    note_focus(seen).esc();
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{6, 7, 8, 2, 8, 7, 8, 2}));
    // After the run, DM_SETFOCUS answers 0 for items that cannot take the focus and 1 when the
    // focus moves.
    EXPECT_EQ(send(dialog, far::DM_SETFOCUS, 3), 0);  // disabled
    EXPECT_EQ(send(dialog, far::DM_SETFOCUS, 1), 0);  // text
    EXPECT_EQ(send(dialog, far::DM_SETFOCUS, 7), 1);
    EXPECT_EQ(send(dialog, far::DM_GETFOCUS, 0), 7);
    engine().free(dialog);

    // Without DIF_FOCUS the first item that can have it starts with it.
    items[6].Flags = 0;
    dialog = make_dialog(40, 12, items, &proc);
    EXPECT_EQ(send(dialog, far::DM_GETFOCUS, 0), 2);
}

TEST_F(DialogKeys, CheckBoxesChangeThroughDnBtnClickWhichMayRefuse) {
    items = {
        item(far::DI_CHECKBOX, 5, 2, 30, 2, L"A"),
        item(far::DI_CHECKBOX, 5, 3, 30, 3, L"B", 0, 1),
        item(far::DI_BUTTON, 5, 4, 10, 4, L"OK"),
    };
    std::vector<std::intptr_t> state_while_asked;
    // Returning std::nullopt leaves a message to the host's default. Returning 0 for B's clicks
    // refuses the change.
    proc.handler = [&](HANDLE d, const Event& e) -> std::optional<std::intptr_t> {
        if (e.msg != far::DN_BTNCLICK) return std::nullopt;
        state_while_asked.push_back(send(d, far::DM_GETCHECK, e.item));
        if (e.item == 1) return 0;  // B never changes
        return std::nullopt;
    };
    // Space on A, which has the focus first, checks it. After Tab, both the Space and the click on
    // B are refused. The click on A unchecks it again. The third field of each Event is the
    // proposed state, so B shows 0 twice though it ends at 1.
    user.space().tab().space().click(1).click(0).esc();
    run();
    EXPECT_EQ(proc.of(far::DN_BTNCLICK),
              (std::vector<Event>{{far::DN_BTNCLICK, 0, 1}, {far::DN_BTNCLICK, 1, 0}, {far::DN_BTNCLICK, 1, 0},
                                  {far::DN_BTNCLICK, 0, 0}}));
    // The new state is in place while the procedure decides; a refusal undoes it.
    EXPECT_EQ(state_while_asked, (std::vector<std::intptr_t>{1, 0, 0, 0}));
    EXPECT_EQ(check(0), 0);
    EXPECT_EQ(check(1), 1);
}

TEST_F(DialogKeys, ButtonsEnterAndEscCloseTheWayTheHostDoes) {
    // One scripted run: the keys it plays, the exit code run() must give, and the items
    // DN_BTNCLICK must name, in order.
    struct Case {
        const char* name;
        std::function<void(ScriptedFrontend&)> script;
        std::intptr_t exit_code;
        std::vector<std::intptr_t> clicked;
    };
    const std::vector<Case> cases = {
        {"a button closes with its index", [](ScriptedFrontend& u) { u.click(3); }, 3, {3}},
        {"DIF_BTNNOCLOSE keeps the dialog", [](ScriptedFrontend& u) { u.click(1).esc(); }, -1, {1}},
        // Closes with the default button's index, without DN_BTNCLICK.
        {"Enter in an edit closes with the default button", [](ScriptedFrontend& u) { u.type(L"x").enter(); }, 2, {}},
        {"Enter on a button presses it", [](ScriptedFrontend& u) { u.tab().tab().tab().enter(); }, 3, {3}},
        {"Space on a button presses it", [](ScriptedFrontend& u) { u.tab().tab().space(); }, 2, {2}},
        {"Esc closes with -1", [](ScriptedFrontend& u) { u.esc(); }, -1, {}},
    };
    // The edit at 0 starts with the focus. From it, two Tabs reach the default OK at 2 and three
    // reach Cancel at 3.
    items = {
        item(far::DI_EDIT, 5, 2, 30, 2),
        item(far::DI_BUTTON, 0, 4, 0, 4, L"Apply", far::DIF_CENTERGROUP | far::DIF_BTNNOCLOSE),
        item(far::DI_BUTTON, 0, 4, 0, 4, L"OK", far::DIF_CENTERGROUP | far::DIF_DEFAULTBUTTON),
        item(far::DI_BUTTON, 0, 4, 0, 4, L"Cancel", far::DIF_CENTERGROUP),
    };
    for (const Case& c : cases) {
        proc.events.clear();
        // The script is queued on the shared frontend just before the run that consumes it.
        c.script(user);
        EXPECT_EQ(run(), c.exit_code) << c.name;
        std::vector<std::intptr_t> clicked;
        for (const Event& e : proc.of(far::DN_BTNCLICK)) clicked.push_back(e.item);
        EXPECT_EQ(clicked, c.clicked) << c.name;
        // The last DN_CLOSE names the exit code, so even closes without a DN_BTNCLICK ask the
        // procedure.
        EXPECT_EQ(proc.of(far::DN_CLOSE).back().item, c.exit_code) << c.name;
        // Each run must use up its own script, or the leftover steps would be played in the next
        // case.
        EXPECT_EQ(user.steps_left(), 0u) << c.name;
        engine().free(dialog);
        // Cleared so the next run() starts clean and TearDown does not free this handle twice.
        dialog = nullptr;
    }
    EXPECT_FALSE(user.input_ran_out());
}

TEST_F(DialogKeys, DnCloseMayKeepTheDialogOpen) {
    items = {
        item(far::DI_BUTTON, 5, 2, 10, 2, L"OK", far::DIF_DEFAULTBUTTON),
        item(far::DI_BUTTON, 12, 2, 20, 2, L"Cancel"),
    };
    int refusals = 2;
    // Refuses the first two DN_CLOSE requests, whatever item they name, then lets the host close.
    proc.handler = [&](HANDLE, const Event& e) -> std::optional<std::intptr_t> {
        if (e.msg == far::DN_CLOSE && refusals > 0) {
            --refusals;
            return 0;
        }
        return std::nullopt;
    };
    // Esc asks with -1 and is refused, and the Cancel click asks with 1 and is refused. Then
    // Shift+Tab reaches OK, and Enter asks with 0, which is allowed.
    user.esc().click(1).shift_tab().enter();  // the click left the focus on Cancel
    EXPECT_EQ(run(), 0);
    std::vector<std::intptr_t> asked;
    for (const Event& e : proc.of(far::DN_CLOSE)) asked.push_back(e.item);
    EXPECT_EQ(asked, (std::vector<std::intptr_t>{-1, 1, 0}));
    engine().free(dialog);

    // A procedure that never lets go cannot hold a dialog once the user is gone.
    refusals = 1000;
    proc.events.clear();
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(user.input_ran_out());
    EXPECT_EQ(proc.of(far::DN_CLOSE).size(), 1u);
}

TEST_F(DialogKeys, DisabledItemsIgnoreInput) {
    items = {
        item(far::DI_CHECKBOX, 5, 2, 30, 2, L"off", far::DIF_DISABLE),
        item(far::DI_BUTTON, 5, 3, 10, 3, L"Go", far::DIF_DISABLE),
        item(far::DI_EDIT, 5, 4, 30, 4, L"abc", far::DIF_DISABLE),
        item(far::DI_BUTTON, 5, 5, 10, 5, L"OK", far::DIF_DEFAULTBUTTON),
        item(far::DI_CHECKBOX, 5, 6, 30, 6, L"on", far::DIF_FOCUS),
        item(far::DI_EDIT, 5, 7, 30, 7),
    };
    // Clicks on the three disabled items leave the focus on the DIF_FOCUS check box at 4.
    user.click(0).click(1).click(2).then([](const UserView& view) { EXPECT_EQ(view.dialog->focus, 4); });
    // The focused check box gets disabled under the user; then the default button.
    user.then([](const UserView& view) {
        // A third argument of 0 disables the item. The messages are sent through the handle the
        // frontend sees.
        send(view.dialog->handle, far::DM_ENABLE, 4, std::intptr_t{0});
        send(view.dialog->handle, far::DM_ENABLE, 3, std::intptr_t{0});
    });
    // Space on the now-disabled check box does nothing. Tab reaches the edit at 5, the only
    // enabled item left. Neither Enter there nor the click on the disabled default button closes
    // the dialog; only the final Esc does.
    user.space().tab().enter().click(3).then([](const UserView& view) { EXPECT_TRUE(view.dialog->running); }).esc();
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(proc.of(far::DN_BTNCLICK).empty());
    EXPECT_EQ(check(0), 0);
    EXPECT_EQ(check(4), 0);
    EXPECT_EQ(text(2), L"abc");
    EXPECT_EQ(proc.of(far::DN_CLOSE).size(), 1u);
}

TEST_F(DialogKeys, ListCursorKeysMoveTheCursorAndSendDnListChange) {
    far::FarListItem lines[] = {{0, L"a", {}}, {0, L"b", {}}, {far::LIF_DISABLE, L"c", {}},
                                {0, L"d", {}}, {0, L"e", {}}, {far::LIF_SEPARATOR, L"", {}},
                                {0, L"f", {}}};
    far::FarList list{sizeof(far::FarList), std::size(lines), lines};
    items = {
        item(far::DI_TEXT, 5, 1, 20, 1, L"Pick:"),
        list_item(far::DI_LISTBOX, 5, 2, 30, 5, &list, far::DIF_LISTNOBOX),
        item(far::DI_BUTTON, 5, 7, 10, 7, L"OK", far::DIF_DEFAULTBUTTON),
    };
    std::vector<std::intptr_t> focus;
    // Positions: Down goes from 0 to 1, Down skips 2 to reach 3, End goes to 6, Up skips 5 to
    // reach 4, and Home goes to 0. Up at the top sends nothing, and PageDown lands on 3. The click
    // on "c" adds nothing, and the one on "e" gives 4.
    user.down().down().end().up().home().up().page_down().click_line(1, 2).click_line(1, 4);
    note_focus(focus).enter();  // a list box without DIF_LISTNOCLOSE closes with the default button
    EXPECT_EQ(run(), 2);
    std::vector<std::intptr_t> positions;
    for (const Event& e : proc.of(far::DN_LISTCHANGE)) {
        EXPECT_EQ(e.item, 1);
        positions.push_back(e.param);
    }
    // Disabled lines and separators are passed over; a click on a disabled line does nothing.
    EXPECT_EQ(positions, (std::vector<std::intptr_t>{1, 3, 6, 4, 0, 3, 4}));
    EXPECT_EQ(focus, (std::vector<std::intptr_t>{1}));
    far::FarListPos pos{sizeof pos, -1, -1};
    // DM_LISTGETCURPOS answers the cursor line and fills `pos`. Starting both fields at -1 shows
    // they were written.
    EXPECT_EQ(send(dialog, far::DM_LISTGETCURPOS, 1, &pos), 4);
    EXPECT_EQ(pos.TopPos, 1);  // four rows shown, the cursor on the last of them
    engine().free(dialog);

    // With DIF_LISTNOCLOSE Enter does nothing.
    items[1].Flags |= far::DIF_LISTNOCLOSE;
    // A fresh run from the same items: Enter leaves the list open, so only Esc ends it, with -1.
    user.enter().esc();
    EXPECT_EQ(run(), -1);
}

TEST_F(DialogKeys, DnControlInputComesFirstAndMayConsumeTheKey) {
    far::FarListItem lines[] = {{0, L"a", {}}, {0, L"b", {}}};
    far::FarList list{sizeof(far::FarList), std::size(lines), lines};
    items = {
        list_item(far::DI_LISTBOX, 5, 2, 30, 5, &list, far::DIF_LISTNOBOX | far::DIF_LISTNOCLOSE),
        item(far::DI_EDIT, 5, 6, 30, 6),
    };
    bool consume_escape = true;
    // Every Down is consumed by returning 1, but only the first Esc. Other keys go on to the
    // host's default.
    proc.handler = [&](HANDLE, const Event& e) -> std::optional<std::intptr_t> {
        if (e.msg != far::DN_CONTROLINPUT) return std::nullopt;
        if (e.param == vk::down) return 1;
        if (e.param == vk::escape && consume_escape) {
            consume_escape = false;
            return 1;
        }
        return std::nullopt;
    };
    // Both Downs, the second with left Ctrl held, are eaten. Tab moves to the edit and Q is typed
    // there. The first Esc is eaten, and the second closes the dialog.
    user.down().key(vk::down, 0, control::left_ctrl).tab().type(L"Q").esc().esc();
    EXPECT_EQ(run(), -1);

    std::vector<std::pair<std::intptr_t, std::intptr_t>> seen;
    // Each DN_CONTROLINPUT names the item focused when the key came (0 before the Tab, 1 after),
    // with the key in param.
    for (const Event& e : proc.of(far::DN_CONTROLINPUT)) seen.emplace_back(e.item, e.param);
    EXPECT_EQ(seen, (std::vector<std::pair<std::intptr_t, std::intptr_t>>{
                        {0, vk::down}, {0, vk::down}, {0, vk::tab}, {1, 'Q'}, {1, vk::escape}, {1, vk::escape}}));
    EXPECT_TRUE(proc.of(far::DN_LISTCHANGE).empty());  // the Down keys were consumed
    EXPECT_EQ(text(1), L"Q");                           // the typed key was not
    EXPECT_EQ(proc.of(far::DN_CLOSE).size(), 1u);       // nor was the second Esc

    // The records carry the key's character and the control keys held.
    ASSERT_EQ(proc.keys.size(), 6u);
    EXPECT_EQ(proc.keys[1].dwControlKeyState, control::left_ctrl);
    EXPECT_EQ(proc.keys[3].uChar.UnicodeChar, L'Q');
    EXPECT_EQ(proc.keys[3].dwControlKeyState, 0u);
    EXPECT_TRUE(proc.keys[3].bKeyDown);
}

TEST_F(DialogKeys, EditFieldsTakeTypingAndPasswordsShowAsterisks) {
    items = {
        item(far::DI_EDIT, 5, 2, 30, 2, L"proxy:8080"),
        item(far::DI_PSWEDIT, 5, 3, 30, 3),
        item(far::DI_EDIT, 5, 4, 30, 4, L"fixed", far::DIF_READONLY),
        item(far::DI_EDIT, 5, 5, 30, 5, L"old", far::DIF_SELECTONENTRY),
        item(far::DI_EDIT, 5, 6, 30, 6, L"gone"),
        item(far::DI_BUTTON, 5, 8, 10, 8, L"OK", far::DIF_DEFAULTBUTTON),
    };
    items[4].MaxLength = 3;
    // The cursor starts at the end of the text, so four Backspaces leave "proxy:", and typing then
    // makes "proxy:3128".
    user.backspace().backspace().backspace().backspace().type(L"3128");
    // Home then Delete removes the leading p and typing restores it. End then Left puts the cursor
    // before the final 8, which Delete removes.
    user.home().del().type(L"p").end().left().del().type(L"9");  // "proxy:3129"
    user.tab().type(L"s3 cret");
    user.then([](const UserView& view) {
        // Row 3 is the password field's line. From column 5 the seven typed characters show as
        // asterisks, and the cursor sits at 5 + 7 = 12.
        const std::wstring row = view.screen().lines()[3];
        EXPECT_EQ(row.substr(5, 10), L"*******   ");
        EXPECT_EQ(view.screen().cursor_x, 12);
    });
    // The read-only field drops both the typing and the Backspace.
    user.tab().type(L"zz").backspace();
    user.tab().type(L"new");  // entering selects it all: typing replaces it
    // clear_field empties "gone", and of "abcdef" only three characters fit MaxLength 3.
    user.tab().clear_field().type(L"abcdef");
    user.enter();
    EXPECT_EQ(run(), 5);
    EXPECT_EQ(text(0), L"proxy:3129");
    EXPECT_EQ(text(1), L"s3 cret");
    EXPECT_EQ(text(2), L"fixed");
    EXPECT_EQ(text(3), L"new");
    EXPECT_EQ(text(4), L"abc");  // MaxLength
}

TEST_F(DialogKeys, ADropDownListComboBoxIsChosenFromItsDropDown) {
    far::FarListItem lines[] = {{0, L"One day", {}}, {0, L"One week", {}}, {far::LIF_SELECTED, L"Never", {}}};
    far::FarList list{sizeof(far::FarList), std::size(lines), lines};
    items = {
        item(far::DI_TEXT, 5, 2, 12, 2, L"Period:"),
        list_item(far::DI_COMBOBOX, 13, 2, 30, 2, &list, far::DIF_DROPDOWNLIST),
        item(far::DI_BUTTON, 5, 8, 10, 8, L"OK", far::DIF_DEFAULTBUTTON),
    };
    // Ctrl+Down opens the drop-down on the current line, Never (2). Two Ups move its cursor to One
    // day without changing the field.
    user.ctrl_down().up().up().then([](const UserView& view) {
        // The drop-down hangs below the combo box, its cursor on the entry to pick.
        const std::vector<std::wstring> rows = view.screen().lines();
        // "Period: Never" plus 13 spaces fills 26 cells from column 5, so the arrow sits at column
        // 31, just past the field's end at 30.
        EXPECT_EQ(rows[2].substr(5, 27), L"Period: Never" + std::wstring(13, L' ') + L"↓");
        EXPECT_EQ(rows[4].substr(13, 19), L"│> One day" + std::wstring(8, L' ') + L"│");
        EXPECT_EQ(rows[5].substr(13, 19), L"│  One week" + std::wstring(7, L' ') + L"│");
        EXPECT_EQ(rows[6].substr(13, 19), L"│  Never" + std::wstring(10, L' ') + L"│");
    });
    user.esc();  // closes the drop-down only; the choice stays
    user.then([](const UserView& view) {
        EXPECT_TRUE(view.dialog->running);
        EXPECT_EQ(view.item(1).text, L"Never");
    });
    // The reopened drop-down starts at the field's choice, Never, not where Esc left it, so one Up
    // reaches One week.
    user.f4().up().enter();  // picks "One week"; the dialog stays
    user.key(vk::down, 0, control::left_alt).esc();
    user.then([](const UserView& view) { EXPECT_EQ(view.item(1).text, L"One week"); });
    user.down().then([](const UserView& view) { EXPECT_EQ(view.dialog->focus, 2); });  // a closed combo: focus moves
    user.enter();
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(send(dialog, far::DM_LISTGETCURPOS, 1, nullptr), 1);
    EXPECT_EQ(text(1), L"One week");
    // Only the pick with Enter sent DN_LISTCHANGE. Neither the moves inside the drop-down nor the
    // Esc closes did.
    EXPECT_EQ(proc.of(far::DN_LISTCHANGE), (std::vector<Event>{{far::DN_LISTCHANGE, 1, 1}}));
}

}  // namespace
