// Dialog rules of the real host that a lenient stand-in would let pass: list cursor
// events, Enter and Space in list boxes, DM_CLOSE's -1, quitting with a dialog open.
#include <gtest/gtest.h>

#include <functional>

#include "dialog_test_support.h"

namespace {

using namespace farhost;
using namespace dialog_testing;

// A user who does one thing while the dialog runs, then leaves.
class OneStepUser final : public Frontend {
public:
    // std::exchange empties step before calling it. Every later poll, including one made while the
    // step itself runs, gets DialogInput::none().
    std::function<DialogInput(const Dialog&)> step;
    std::intptr_t show_message(const HostMessage&) override { return -1; }
    DialogInput next_dialog_input(const Dialog& d) override {
        if (!step) return DialogInput::none();
        return std::exchange(step, nullptr)(d);
    }
};

class StrictDialog : public ::testing::Test {
protected:
    // The middle line is grayed for the cursor tests. list points into lines, so lines must not
    // grow after this. Item 0 is the list box and item 1 the default OK button.
    void SetUp() override {
        for (const wchar_t* t : {L"one", L"two", L"three"}) lines.push_back({0, t, {0, 0}});
        lines[1].Flags = far::LIF_GRAYED;
        list = {sizeof list, lines.size(), lines.data()};
        items = {list_item(far::DI_LISTBOX, 1, 1, 20, 6, &list),
                 item(far::DI_BUTTON, 1, 7, 8, 7, L"OK", far::DIF_DEFAULTBUTTON)};
        dialog = make_dialog(30, 10, items, &proc);
    }
    // KeysInAListBox frees and rebuilds dialog, so TearDown frees whichever dialog is current.
    void TearDown() override { engine().free(dialog); }
    // The step runs inside engine().run, while the dialog is open. The return value is the
    // dialog's exit code.
    std::intptr_t run_with(std::function<DialogInput(const Dialog&)> step) {
        user.step = std::move(step);
        return engine().run(dialog);
    }

    OneStepUser user;
    StandInHost host{user};
    TestProc proc;
    std::vector<far::FarListItem> lines;
    far::FarList list{};
    std::vector<far::FarDialogItem> items;
    HANDLE dialog = nullptr;
};

TEST_F(StrictDialog, ListSetCurPosSendsDnListChangeTwiceAndMayBeRefused) {
    struct Case {
        const char* what;
        // This is the answer to the first DN_LISTCHANGE, which proposes position 1. second_answer
        // goes to the follow-up event.
        std::intptr_t first_answer;
        std::intptr_t second_answer;
        std::intptr_t returned;
        std::intptr_t cursor;
        std::vector<std::intptr_t> events;  // DN_LISTCHANGE Param2 values
    };
    // Third case traced: the first event is refused, so the cursor stays at 0. The host then sends
    // a second event with Param2 -1, the handler agrees, and DM_LISTSETCURPOS returns -1 while the
    // cursor reads 0.
    const Case cases[] = {
        {"agreed: twice with the new position", 1, 1, 1, 1, {1, 1}},
        {"refused: back, then -1", 0, 0, 0, 0, {1, -1}},
        {"refused, then agreed on -1", 0, 1, -1, 0, {1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one dialog, so each case clears the recorded events first.
        proc.events.clear();
        int calls = 0;
        std::intptr_t result = 0, cursor = 0;
        run_with([&](const Dialog&) {
            proc.handler = [&](HANDLE, const Event& e) -> std::optional<std::intptr_t> {
                if (e.msg != far::DN_LISTCHANGE) return std::nullopt;
                return ++calls == 1 ? c.first_answer : c.second_answer;
            };
            far::FarListPos pos{sizeof pos, 1, -1};  // the grey line: the cursor may stand there
            result = send(dialog, far::DM_LISTSETCURPOS, 0, &pos);
            cursor = send(dialog, far::DM_LISTGETCURPOS, 0, nullptr);
            proc.handler = nullptr;
            far::FarListPos back{sizeof back, 0, -1};
            send(dialog, far::DM_LISTSETCURPOS, 0, &back);
            return DialogInput::none();
        });
        EXPECT_EQ(result, c.returned);
        EXPECT_EQ(cursor, c.cursor);
        std::vector<std::intptr_t> got;
        for (const Event& e : proc.of(far::DN_LISTCHANGE)) got.push_back(e.param);
        // The list is cut to the expected length, because the move back to 0 adds more
        // DN_LISTCHANGE events after the ones under test.
        got.resize(std::min(got.size(), c.events.size()));
        EXPECT_EQ(got, c.events);
    }
}

TEST_F(StrictDialog, ListUpdateOfTheCursorLineWithoutLifSelectedMovesTheCursor) {
    std::intptr_t after = -1, kept = -1;
    run_with([&](const Dialog&) {
        far::FarListPos pos{sizeof pos, 2, -1};
        send(dialog, far::DM_LISTSETCURPOS, 0, &pos);
        // Events are cleared here, so only those caused by the two updates are counted.
        proc.events.clear();
        far::FarListUpdate keep{sizeof keep, 2, {far::LIF_SELECTED | far::LIF_CHECKED, L"three", {0, 0}}};
        send(dialog, far::DM_LISTUPDATE, 0, &keep);
        kept = send(dialog, far::DM_LISTGETCURPOS, 0, nullptr);
        EXPECT_TRUE(proc.of(far::DN_LISTCHANGE).empty()) << "LIF_SELECTED moves the cursor without an event";
        // The same line without LIF_SELECTED: the cursor moves to 0 and exactly one DN_LISTCHANGE
        // follows.
        far::FarListUpdate lose{sizeof lose, 2, {far::LIF_CHECKED, L"three", {0, 0}}};
        send(dialog, far::DM_LISTUPDATE, 0, &lose);
        after = send(dialog, far::DM_LISTGETCURPOS, 0, nullptr);
        return DialogInput::none();
    });
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(proc.of(far::DN_LISTCHANGE).size(), 1u);
}

TEST_F(StrictDialog, KeysInAListBox) {
    struct Case {
        const char* what;
        far::FARDIALOGITEMFLAGS flags;
        KeyPress key;
        std::intptr_t exit_code;  // -1: still open when the user left
        bool button_clicked;
    };
    const Case cases[] = {
        {"Enter closes with the default button, no DN_BTNCLICK", 0, {vk::enter, L'\r', 0}, 1, false},
        {"Enter does nothing with DIF_LISTNOCLOSE", far::DIF_LISTNOCLOSE, {vk::enter, L'\r', 0}, -1, false},
        {"Space does nothing", 0, {vk::space, L' ', 0}, -1, false},
        {"Ins does nothing", 0, {vk::insert, 0, 0}, -1, false},
    };
    // items is reused, so item 0's flags are set before each rebuild. The fresh dialog starts with
    // focus on the list box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine().free(dialog);
        proc.events.clear();
        items[0].Flags = c.flags;
        dialog = make_dialog(30, 10, items, &proc);
        // Pressing the key is the step's only action. Exit code 1 is the OK button's index, and -1
        // means the key left the dialog open.
        const std::intptr_t code = run_with([&](const Dialog&) { return DialogInput::press(c.key); });
        EXPECT_EQ(code, c.exit_code);
        EXPECT_EQ(!proc.of(far::DN_BTNCLICK).empty(), c.button_clicked);
        // No key may check the first line, whatever the case.
        EXPECT_EQ(lines[0].Flags & far::LIF_CHECKED, 0u);
    }
}

TEST_F(StrictDialog, DmCloseMinusOneMeansTheFocusedItemAndDnCloseMayVeto) {
    std::intptr_t vetoed = -1;
    const std::intptr_t code = run_with([&](const Dialog&) {
        proc.handler = [](HANDLE, const Event& e) -> std::optional<std::intptr_t> {
            // Only a close for item 1 is vetoed: DN_CLOSE answered with 0 keeps the dialog open,
            // and DM_CLOSE then returns 0.
            if (e.msg == far::DN_CLOSE && e.item == 1) return 0;
            return std::nullopt;
        };
        vetoed = send(dialog, far::DM_CLOSE, 1);
        proc.handler = nullptr;
        // -1 closes with the focused item's index, which is 0 for the list box, and the handler no
        // longer vetoes.
        send(dialog, far::DM_CLOSE, -1);
        return DialogInput::none();
    });
    EXPECT_EQ(vetoed, 0);
    EXPECT_EQ(code, 0) << "the list box has the focus";
}

TEST_F(StrictDialog, QuitSendsEscToTheOpenDialogInsideTheCall) {
    const std::intptr_t code = run_with([&](const Dialog&) {
        // The Esc reaches the dialog before adv_control returns. That is why a single
        // DN_CONTROLINPUT and a single DN_CLOSE are recorded once the step ends.
        EXPECT_EQ(host.adv_control(nullptr, far::ACTL_QUIT, 0, nullptr), 1);
        return DialogInput::none();
    });
    EXPECT_EQ(code, -1);
    const auto inputs = proc.of(far::DN_CONTROLINPUT);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].param, vk::escape);
    EXPECT_EQ(proc.of(far::DN_CLOSE).size(), 1u);
    EXPECT_TRUE(host.quit_requested());
}

TEST_F(StrictDialog, DialogInitRefusesEmptyDialogs) {
    // Zero items with a valid array is refused.
    EXPECT_EQ(engine().init(nullptr, nullptr, -1, -1, 30, 10, nullptr, items.data(), 0, 0, nullptr, nullptr),
              far::invalid_handle());
    // A null item array is refused even when the count says 2.
    EXPECT_EQ(engine().init(nullptr, nullptr, -1, -1, 30, 10, nullptr, nullptr, 2, 0, nullptr, nullptr),
              far::invalid_handle());
    // Explicit coordinates 10, 5, 3, 8 are also refused as an empty dialog.
    EXPECT_EQ(engine().init(nullptr, nullptr, 10, 5, 3, 8, nullptr, items.data(), items.size(), 0, nullptr, nullptr),
              far::invalid_handle());
}

}  // namespace
