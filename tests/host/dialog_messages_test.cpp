// The DM_ messages a plug-in sends to its dialogs, alone and in the patterns the
// plug-in's dialogs use them in.
#include <gtest/gtest.h>

#include <cstring>

#include "dialog_test_support.h"
#include "scripted_frontend.h"

namespace {

using namespace farhost;
using namespace dialog_testing;

// The same setup as the key tests, but without a run helper. Each test builds its dialog with
// make_dialog or engine().init and, where it runs one, calls engine().run itself.
class DialogMessages : public ::testing::Test {
protected:
    ScriptedFrontend user;
    StandInHost host{user};
    TestProc proc;
    std::vector<far::FarDialogItem> items;
    HANDLE dialog = nullptr;

    void TearDown() override {
        if (dialog) engine().free(dialog);
        EXPECT_TRUE(user.misfits().empty());
    }
    std::wstring text(std::intptr_t index) {
        return reinterpret_cast<const wchar_t*>(send(dialog, far::DM_GETCONSTTEXTPTR, index));
    }
    // -1 as the third argument reads the state without changing it. Any nonzero answer counts as
    // enabled.
    bool enabled(std::intptr_t index) { return send(dialog, far::DM_ENABLE, index, std::intptr_t{-1}) != 0; }
};

TEST_F(DialogMessages, ADialogIsCentredInTheConsoleOrPlacedWhereAsked) {
    items = {item(far::DI_DOUBLEBOX, 3, 1, 60, 11, L"T")};
    // Centred with integer division: (80 - 64) / 2 = 8 columns in and (25 - 13) / 2 = 6 rows down.
    dialog = make_dialog(64, 13, items, nullptr);  // the console is 80 x 25
    const Dialog* d = engine().find(dialog);
    EXPECT_EQ(std::make_tuple(d->left, d->top, d->width, d->height), std::make_tuple(8, 6, 64, 13));
    engine().free(dialog);

    // The coordinates are inclusive: 2 to 41 is 40 columns and 3 to 12 is 10 rows.
    dialog = engine().init(nullptr, nullptr, 2, 3, 41, 12, nullptr, items.data(), items.size(), 0, nullptr, nullptr);
    d = engine().find(dialog);
    EXPECT_EQ(std::make_tuple(d->left, d->top, d->width, d->height), std::make_tuple(2, 3, 40, 10));
    engine().free(dialog);
    // A freed handle is no longer found, and clearing it keeps TearDown from freeing it again.
    EXPECT_EQ(engine().find(dialog), nullptr);
    dialog = nullptr;
}

TEST_F(DialogMessages, TextsAreTheHostsOwnCopies) {
    wchar_t label[] = L"first";
    items = {item(far::DI_TEXT, 5, 2, 20, 2, label), item(far::DI_EDIT, 5, 3, 20, 3)};
    dialog = make_dialog(30, 6, items, nullptr);
    std::memcpy(label, L"XXXXX", sizeof label);  // the plug-in's buffer changes after DialogInit
    // The host kept the copy it took when the dialog was made.
    EXPECT_EQ(text(0), L"first");

    const auto* before = reinterpret_cast<const wchar_t*>(send(dialog, far::DM_GETCONSTTEXTPTR, 0));
    EXPECT_EQ(send(dialog, far::DM_GETCONSTTEXTPTR, 0), reinterpret_cast<std::intptr_t>(before));  // stable

    std::wstring header = L"The header";
    // The answer is the new text's length, 10 for "The header". The host copies the text, so
    // changing `header` afterwards does not reach the dialog.
    EXPECT_EQ(send(dialog, far::DM_SETTEXTPTR, 0, header.data()), 10);
    header = L"changed";
    EXPECT_EQ(text(0), L"The header");
    // A null text answers 0 and leaves the edit empty.
    EXPECT_EQ(send(dialog, far::DM_SETTEXTPTR, 1, nullptr), 0);
    EXPECT_EQ(text(1), L"");
    EXPECT_EQ(send(dialog, far::DM_GETCONSTTEXTPTR, 7), 0);  // no such item
}

TEST_F(DialogMessages, EnableCheckFocusAndDialogData) {
    // Index 3 begins one radio group (r1 checked, then r2) and index 5 begins another (s1
    // checked), each marked with DIF_GROUP.
    items = {
        item(far::DI_CHECKBOX, 5, 2, 20, 2, L"a"),
        item(far::DI_CHECKBOX, 5, 3, 20, 3, L"b", far::DIF_3STATE),
        item(far::DI_BUTTON, 5, 4, 20, 4, L"OK"),
        item(far::DI_RADIOBUTTON, 5, 5, 20, 5, L"r1", far::DIF_GROUP, 1),
        item(far::DI_RADIOBUTTON, 5, 6, 20, 6, L"r2"),
        item(far::DI_RADIOBUTTON, 5, 7, 20, 7, L"s1", far::DIF_GROUP, 1),
    };
    dialog = make_dialog(30, 9, items, nullptr);

    // DM_ENABLE answers the previous state; -1 only asks.
    EXPECT_EQ(send(dialog, far::DM_ENABLE, 2, std::intptr_t{-1}), 1);
    // Item 2 starts enabled, so disabling it answers 1 and disabling it again answers 0.
    EXPECT_EQ(send(dialog, far::DM_ENABLE, 2, std::intptr_t{0}), 1);
    EXPECT_EQ(send(dialog, far::DM_ENABLE, 2, std::intptr_t{0}), 0);
    EXPECT_TRUE(engine().find(dialog)->items[2].disabled());
    EXPECT_EQ(send(dialog, far::DM_ENABLE, 2, std::intptr_t{1}), 0);
    EXPECT_TRUE(enabled(2));

    // DM_SETCHECK answers the previous state; BSTATE_TOGGLE flips (three states with DIF_3STATE).
    EXPECT_EQ(send(dialog, far::DM_SETCHECK, 0, std::intptr_t{far::BSTATE_CHECKED}), 0);
    EXPECT_EQ(send(dialog, far::DM_SETCHECK, 0, std::intptr_t{far::BSTATE_TOGGLE}), 1);
    EXPECT_EQ(send(dialog, far::DM_GETCHECK, 0), 0);
    // With DIF_3STATE, toggling cycles from unchecked to checked to the third state (2) and back
    // to 0.
    for (std::intptr_t expected : {1, 2, 0}) {
        send(dialog, far::DM_SETCHECK, 1, std::intptr_t{far::BSTATE_TOGGLE});
        EXPECT_EQ(send(dialog, far::DM_GETCHECK, 1), expected);
    }
    // A radio button turns the others of its group off, not those of the next group.
    send(dialog, far::DM_SETCHECK, 4, std::intptr_t{far::BSTATE_CHECKED});
    EXPECT_EQ(send(dialog, far::DM_GETCHECK, 3), 0);
    EXPECT_EQ(send(dialog, far::DM_GETCHECK, 4), 1);
    EXPECT_EQ(send(dialog, far::DM_GETCHECK, 5), 1);

    // No item has DIF_FOCUS, so the first item that can take the focus, check box 0, has it.
    EXPECT_EQ(send(dialog, far::DM_GETFOCUS, 0), 0);
    EXPECT_EQ(send(dialog, far::DM_SETFOCUS, 2), 1);
    EXPECT_EQ(send(dialog, far::DM_GETFOCUS, 0), 2);

    int owner = 0;
    // DM_GETDLGDATA hands back the same address that DM_SETDLGDATA stored.
    EXPECT_EQ(send(dialog, far::DM_SETDLGDATA, 0, &owner), 0);
    EXPECT_EQ(send(dialog, far::DM_GETDLGDATA, 0), reinterpret_cast<std::intptr_t>(&owner));
}

TEST_F(DialogMessages, ListMessagesReadAndRewriteLinesWithoutDnListChange) {
    far::FarListItem lines[5] = {};
    const wchar_t* names[] = {L"host", L"alpha", L"beta", L"gamma", L"delta"};
    for (std::size_t i = 0; i < 5; ++i) lines[i] = {far::LIF_CHECKED, names[i], {}};
    far::FarList list{sizeof(far::FarList), 5, lines};
    items = {list_item(far::DI_LISTBOX, 4, 2, 30, 4, &list, far::DIF_LISTNOBOX)};  // three rows
    dialog = make_dialog(40, 8, items, &proc);

    // The fields are size, cursor line and top line. -1 for the top lets the host choose it.
    far::FarListPos pos{sizeof pos, 4, -1};
    EXPECT_EQ(send(dialog, far::DM_LISTSETCURPOS, 0, &pos), 4);
    far::FarListPos now{sizeof now, 0, 0};
    EXPECT_EQ(send(dialog, far::DM_LISTGETCURPOS, 0, &now), 4);
    EXPECT_EQ(now.TopPos, 2);  // -1: the list scrolls to show the cursor
    pos = {sizeof pos, 4, 0};  // keep the cursor, set the top
    send(dialog, far::DM_LISTSETCURPOS, 0, &pos);
    send(dialog, far::DM_LISTGETCURPOS, 0, &now);
    EXPECT_EQ(now.SelectPos, 4);
    EXPECT_EQ(now.TopPos, 0);
    // A line past the end is clamped, and the answer is the line actually set.
    pos = {sizeof pos, 99, -1};
    EXPECT_EQ(send(dialog, far::DM_LISTSETCURPOS, 0, &pos), 4);  // clamped to the last line
    EXPECT_TRUE(proc.events.empty());  // no DN_LISTCHANGE for the plug-in's own moves

    far::FarListGetItem got{sizeof got, 1, {}};
    // The fields are size, line index and the item to fill in. The answer is 1 on success.
    ASSERT_EQ(send(dialog, far::DM_LISTGETITEM, 0, &got), 1);
    EXPECT_STREQ(got.Item.Text, L"alpha");
    EXPECT_EQ(got.Item.Flags, far::LIF_CHECKED);
    got.ItemIndex = 4;
    send(dialog, far::DM_LISTGETITEM, 0, &got);
    EXPECT_EQ(got.Item.Flags, far::LIF_CHECKED | far::LIF_SELECTED);  // the cursor line
    got.ItemIndex = 5;
    // Index 5 is one past the five lines, so the read answers 0.
    EXPECT_EQ(send(dialog, far::DM_LISTGETITEM, 0, &got), 0);

    std::wstring line = L"alpha   1.0 -> 1.1";
    far::FarListUpdate update{sizeof update, 1, {far::LIF_GRAYED, line.c_str(), {}}};
    EXPECT_EQ(send(dialog, far::DM_LISTUPDATE, 0, &update), 1);
    // Emptying the source string shows the host kept its own copy of the line.
    line.clear();
    got.ItemIndex = 1;
    send(dialog, far::DM_LISTGETITEM, 0, &got);
    EXPECT_STREQ(got.Item.Text, L"alpha   1.0 -> 1.1");
    EXPECT_EQ(got.Item.Flags, far::LIF_GRAYED);
    // Index 7 is out of range, so the update answers 0.
    update.Index = 7;
    EXPECT_EQ(send(dialog, far::DM_LISTUPDATE, 0, &update), 0);
}

TEST_F(DialogMessages, ItemShortReadsAndWritesWithoutTheData) {
    // Both buttons carry DIF_NOBRACKETS, so they show their texts' own braces. The edit at 2
    // starts with the focus.
    items = {
        item(far::DI_BUTTON, 0, 5, 0, 5, L"{ Check }",
             far::DIF_DEFAULTBUTTON | far::DIF_BTNNOCLOSE | far::DIF_NOBRACKETS | far::DIF_CENTERGROUP),
        item(far::DI_BUTTON, 0, 5, 0, 5, L"[ Install ]",
             far::DIF_BTNNOCLOSE | far::DIF_NOBRACKETS | far::DIF_CENTERGROUP),
        item(far::DI_EDIT, 5, 2, 30, 2, nullptr, far::DIF_FOCUS),
    };
    dialog = make_dialog(40, 8, items, &proc);

    // The button swap after a check found updates.
    far::FarDialogItem got{};
    ASSERT_EQ(send(dialog, far::DM_GETDLGITEMSHORT, 0, &got), 1);
    EXPECT_EQ(got.Type, far::DI_BUTTON);
    EXPECT_EQ(got.Y1, 5);
    EXPECT_TRUE(got.Flags & far::DIF_DEFAULTBUTTON);
    // Only button 0 had DIF_DEFAULTBUTTON, so writing the item back without it leaves the dialog
    // with no default button.
    got.Flags &= ~far::DIF_DEFAULTBUTTON;
    got.Data = L"ignored";
    ASSERT_EQ(send(dialog, far::DM_SETDLGITEMSHORT, 0, &got), 1);
    std::wstring check = L"[ Check ]", install = L"{ Install }";
    send(dialog, far::DM_SETTEXTPTR, 0, check.data());
    send(dialog, far::DM_SETTEXTPTR, 1, install.data());
    EXPECT_EQ(text(0), L"[ Check ]");
    EXPECT_FALSE(engine().find(dialog)->items[0].has(far::DIF_DEFAULTBUTTON));
    // Row 5 is 40 cells wide. The 21-cell group starts at (40 - 21) / 2 = 9, leaving 10 cells on
    // the right.
    EXPECT_EQ(render_dialog(*engine().find(dialog)).lines()[5],
              std::wstring(9, L' ') + L"[ Check ] { Install }" + std::wstring(10, L' '));

    // Enter in the edit would press the default button; without one it closes with the edit.
    user.enter();
    // The focus is still on the edit at 2, so the run ends with 2 and no click is reported.
    EXPECT_EQ(engine().run(dialog), 2);
    EXPECT_TRUE(proc.of(far::DN_BTNCLICK).empty());
}

TEST_F(DialogMessages, DnBtnClickSentToTheDialogIsHandledAsAClick) {
    items = {
        item(far::DI_CHECKBOX, 5, 2, 20, 2, L"box"),
        item(far::DI_BUTTON, 5, 3, 20, 3, L"Check", far::DIF_BTNNOCLOSE),
        item(far::DI_BUTTON, 5, 4, 20, 4, L"Close"),
    };
    dialog = make_dialog(30, 8, items, &proc);
    user.then([](const UserView& view) {
        // The update dialog's Enter: a click sent through SendDlgMessage.
        send(view.dialog->handle, far::DN_BTNCLICK, 1, std::intptr_t{0});
        // For the check box, the procedure sees the new state, 1, not the 0 that was sent, and the
        // box toggles.
        send(view.dialog->handle, far::DN_BTNCLICK, 0, std::intptr_t{0});
        EXPECT_TRUE(view.dialog->running);
        // A click on Close ends the run with 2, so the step queued below never runs and stays left
        // over.
        send(view.dialog->handle, far::DN_BTNCLICK, 2, std::intptr_t{0});
    });
    user.then([](const UserView&) { ADD_FAILURE() << "the dialog should have closed"; });
    EXPECT_EQ(engine().run(dialog), 2);
    EXPECT_EQ(proc.of(far::DN_BTNCLICK), (std::vector<Event>{{far::DN_BTNCLICK, 1, 0},
                                                             {far::DN_BTNCLICK, 0, 1},
                                                             {far::DN_BTNCLICK, 2, 0}}));
    EXPECT_EQ(send(dialog, far::DM_GETCHECK, 0), 1);
    EXPECT_EQ(user.steps_left(), 1u);
}

TEST_F(DialogMessages, DmCloseEndsTheRunWithItsExitCodeOnceDnCloseAllows) {
    items = {item(far::DI_BUTTON, 5, 2, 20, 2, L"Install", far::DIF_BTNNOCLOSE)};
    bool allow = false;
    std::intptr_t refused_answer = -2;
    proc.handler = [&](HANDLE d, const Event& e) -> std::optional<std::intptr_t> {
        if (e.msg == far::DN_CLOSE && !allow) return 0;
        if (e.msg == far::DN_BTNCLICK) {
            // The first DM_CLOSE is refused through DN_CLOSE and answers 0. Once `allow` is set,
            // the second answers 1.
            refused_answer = send(d, far::DM_CLOSE, 0);
            allow = true;
            EXPECT_EQ(send(d, far::DM_CLOSE, 0), 1);
        }
        return std::nullopt;
    };
    dialog = make_dialog(30, 5, items, &proc);
    user.space();
    // Space clicks the only item, and the run ends with the exit code given to DM_CLOSE, 0.
    EXPECT_EQ(engine().run(dialog), 0);
    EXPECT_EQ(refused_answer, 0);
    // The run ended through DM_CLOSE, not because the input ran out.
    EXPECT_FALSE(user.input_ran_out());
}

// The update dialog's list: the procedure takes Space, Insert and the keypad's '*'
// from DN_CONTROLINPUT to flip marks with DM_LISTGETITEM / DM_LISTUPDATE and moves the
// cursor itself; Enter becomes a click on the default of two buttons.
TEST_F(DialogMessages, TheUpdateListMarksLinesThroughListMessages) {
    far::FarListItem lines[3] = {{far::LIF_CHECKED, L"Far", {}}, {far::LIF_CHECKED, L"Alpha", {}},
                                 {far::LIF_CHECKED, L"Zeta", {}}};
    far::FarList list{sizeof(far::FarList), 3, lines};
    items = {
        list_item(far::DI_LISTBOX, 4, 1, 30, 3, &list,
                  far::DIF_FOCUS | far::DIF_LISTNOCLOSE | far::DIF_LISTNOBOX | far::DIF_LISTNOAMPERSAND),
        item(far::DI_BUTTON, 0, 5, 0, 5, L"{ Check }",
             far::DIF_DEFAULTBUTTON | far::DIF_BTNNOCLOSE | far::DIF_NOBRACKETS | far::DIF_CENTERGROUP),
        item(far::DI_BUTTON, 0, 5, 0, 5, L"[ Install ]",
             far::DIF_DISABLE | far::DIF_BTNNOCLOSE | far::DIF_NOBRACKETS | far::DIF_CENTERGROUP),
    };
    // Flips LIF_CHECKED on one line: it reads the line, then writes back the same text with the
    // flag XOR-ed.
    auto toggle = [](HANDLE d, std::intptr_t line) {
        far::FarListGetItem got{sizeof got, line, {}};
        send(d, far::DM_LISTGETITEM, 0, &got);
        far::FarListUpdate update{sizeof update, line, {got.Item.Flags ^ far::LIF_CHECKED, got.Item.Text, {}}};
        send(d, far::DM_LISTUPDATE, 0, &update);
    };
    proc.handler = [&](HANDLE d, const Event& e) -> std::optional<std::intptr_t> {
        if (e.msg != far::DN_CONTROLINPUT || e.item != 0) return std::nullopt;
        if (e.param == vk::enter) {
            far::FarDialogItem check{};
            send(d, far::DM_GETDLGITEMSHORT, 1, &check);
            // Checks whether Check still carries DIF_DEFAULTBUTTON and clicks the default one of
            // the two buttons. Returning 1 keeps the host's own Enter handling from running.
            send(d, far::DN_BTNCLICK, (check.Flags & far::DIF_DEFAULTBUTTON) ? 1 : 2, std::intptr_t{0});
            return 1;
        }
        if (e.param == vk::space || e.param == vk::insert) {
            const std::intptr_t p = send(d, far::DM_LISTGETCURPOS, 0, nullptr);
            toggle(d, p);
            // The cursor moves down one line, except on the last line, where it stays.
            if (p + 1 < 3) {
                far::FarListPos next{sizeof next, p + 1, -1};
                send(d, far::DM_LISTSETCURPOS, 0, &next);
            }
        }
        if (e.param == vk::multiply)
            for (std::intptr_t p = 0; p < 3; ++p) toggle(d, p);
        // Space, Insert and '*' are not consumed, so after the handler they still go on to the
        // host's default.
        return std::nullopt;
    };
    // Space unmarks Far and moves to Alpha. Insert unmarks Alpha and moves to Zeta. '*' flips all
    // three, so Far and Alpha are marked again and Zeta is unmarked.
    user.space().insert().multiply();
    user.then([](const UserView& view) {
        const std::vector<std::wstring> rows = view.screen().lines();
        EXPECT_EQ(rows[1].substr(4, 8), L" √Far   ");
        EXPECT_EQ(rows[2].substr(4, 8), L" √Alpha ");
        EXPECT_EQ(rows[3].substr(4, 8), L"> Zeta  ");
        EXPECT_EQ(rows[5].substr(9, 21), L"{ Check } [·Install·]");
    });
    // Enter clicks Check, which does not close the dialog, so Esc ends the run with -1.
    user.enter().esc();
    dialog = make_dialog(40, 8, items, &proc);
    EXPECT_EQ(engine().run(dialog), -1);

    EXPECT_EQ(proc.of(far::DN_BTNCLICK), (std::vector<Event>{{far::DN_BTNCLICK, 1, 0}}));
    // The procedure moved the cursor itself: DM_LISTSETCURPOS sends DN_LISTCHANGE twice.
    for (const Event& e : proc.of(far::DN_LISTCHANGE)) EXPECT_EQ(e.item, 0);
    std::vector<far::LISTITEMFLAGS> marks;
    for (std::intptr_t p = 0; p < 3; ++p) {
        far::FarListGetItem got{sizeof got, p, {}};
        send(dialog, far::DM_LISTGETITEM, 0, &got);
        marks.push_back(got.Item.Flags & far::LIF_CHECKED);
    }
    EXPECT_EQ(marks, (std::vector<far::LISTITEMFLAGS>{far::LIF_CHECKED, far::LIF_CHECKED, 0}));
}

// The configuration dialog: a check box enables and disables the proxy rows from its
// DN_BTNCLICK, their values are read back even while disabled.
TEST_F(DialogMessages, ACheckBoxEnablesOtherItemsFromItsClick) {
    far::FarListItem periods[] = {{0, L"One day", {}}, {far::LIF_SELECTED, L"One week", {}}, {0, L"Never", {}}};
    far::FarList period_list{sizeof(far::FarList), 3, periods};
    // The proxy check box is at 4, the rows it controls at 5 to 11, the period combo box at 2, and
    // the default OK, which has the focus, at 13.
    items = {
        item(far::DI_DOUBLEBOX, 3, 1, 60, 11, L"Tarvine"),
        item(far::DI_TEXT, 5, 2, 58, 2, L"Check:"),
        list_item(far::DI_COMBOBOX, 12, 2, 58, 2, &period_list, far::DIF_DROPDOWNLIST),
        item(far::DI_TEXT, 0, 3, 0, 3, nullptr, far::DIF_SEPARATOR),
        item(far::DI_CHECKBOX, 5, 4, 58, 4, L"Use a &proxy"),
        item(far::DI_CHECKBOX, 9, 5, 58, 5, L"NTLM"),
        item(far::DI_TEXT, 9, 6, 27, 6, L"Address:"),
        item(far::DI_EDIT, 27, 6, 58, 6, L"proxy:8080"),
        item(far::DI_TEXT, 9, 7, 27, 7, L"User:"),
        item(far::DI_EDIT, 27, 7, 58, 7),
        item(far::DI_TEXT, 9, 8, 27, 8, L"Password:"),
        item(far::DI_PSWEDIT, 27, 8, 58, 8),
        item(far::DI_TEXT, 0, 9, 0, 9, nullptr, far::DIF_SEPARATOR),
        item(far::DI_BUTTON, 0, 10, 0, 10, L"OK", far::DIF_CENTERGROUP | far::DIF_DEFAULTBUTTON | far::DIF_FOCUS),
        item(far::DI_BUTTON, 0, 10, 0, 10, L"Cancel", far::DIF_CENTERGROUP),
    };
    std::vector<std::intptr_t> previous_states;
    proc.handler = [&](HANDLE d, const Event& e) -> std::optional<std::intptr_t> {
        // This runs at DN_INITDIALOG and on each click of box 4, while the new check state is
        // already in place. It enables rows 5 to 11 exactly when 4 is checked and records the
        // previous state that DM_ENABLE answers.
        if (e.msg == far::DN_INITDIALOG || (e.msg == far::DN_BTNCLICK && e.item == 4)) {
            const std::intptr_t checked = send(d, far::DM_GETCHECK, 4);
            for (std::intptr_t i = 5; i <= 11; ++i) previous_states.push_back(send(d, far::DM_ENABLE, i, checked));
        }
        return std::nullopt;
    };
    // Returns a step that captures `expected` by value, so the step can be queued now and run
    // during the dialog.
    auto proxy_rows_enabled = [](bool expected) {
        return [expected](const UserView& view) {
            for (std::intptr_t i = 5; i <= 11; ++i) EXPECT_EQ(!view.item(i).disabled(), expected) << i;
        };
    };
    // Box 4 starts unchecked, so DN_INITDIALOG has already disabled the rows before the first
    // step.
    user.then(proxy_rows_enabled(false)).then([](const UserView& view) {
        const std::vector<std::wstring> rows = view.screen().lines();
        EXPECT_EQ(rows[5].substr(9, 12), L"[·]·NTLM    ");
        // "Address:" at column 9 is followed by 10 spaces up to the edit at column 27.
        EXPECT_EQ(rows[6].substr(9, 30), L"Address:          proxy:8080··");
    });
    // The click checks 4 and moves the focus to it. Tab reaches NTLM at 5, and Space checks it.
    user.click(4).then(proxy_rows_enabled(true)).tab().space();  // NTLM on
    // Tab skips the label at 6 to reach the address edit at 7, then the user edit at 9. The next
    // Tab reaches the password at 11.
    user.tab().tab().type(L"alice").tab().type(L"pw");
    // Four Shift+Tabs go from 11 through 9, 7 and 5 back to 4. Space unchecks the box, and the
    // rows are disabled again.
    user.shift_tab().shift_tab().shift_tab().shift_tab().space().then(proxy_rows_enabled(false));
    user.click(2).down().enter();  // the drop-down: "Never"
    user.enter();
    // The final Enter closes with 13, the default OK.
    EXPECT_EQ(engine().run(dialog = make_dialog(64, 13, items, &proc)), 13);

    // The drop-down pick moved the period from One week (1) to Never (2).
    EXPECT_EQ(send(dialog, far::DM_LISTGETCURPOS, 2, nullptr), 2);
    EXPECT_EQ(send(dialog, far::DM_GETCHECK, 4), 0);
    EXPECT_EQ(send(dialog, far::DM_GETCHECK, 5), 1);
    // Values in disabled rows are still read back after the run.
    EXPECT_EQ(text(7), L"proxy:8080");
    EXPECT_EQ(text(9), L"alice");
    EXPECT_EQ(text(11), L"pw");
    // Enabled at first, then disabled on start, enabled and disabled again by the clicks.
    std::vector<std::intptr_t> expected(7, 1);
    expected.insert(expected.end(), 7, 0);
    expected.insert(expected.end(), 7, 1);
    EXPECT_EQ(previous_states, expected);
}

}  // namespace
