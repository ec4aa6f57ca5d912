// The scripted user: which steps go to dialogs and which to message boxes, and what
// it records of everything shown.
#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "scripted_frontend.h"

namespace {

using namespace farhost;
using namespace dialog_testing;

class DialogScript : public ::testing::Test {
protected:
    // Members are built in declaration order, so the scripted user exists before host is
    // constructed from it and is destroyed after host.
    ScriptedFrontend user;
    StandInHost host{user};

    // The first line is the title, the last `buttons` lines are button labels and the rest are
    // body text; the vector's size becomes the item count, so each call passes exactly the items
    // it lists.
    std::intptr_t message(far::FARMESSAGEFLAGS flags, std::vector<const wchar_t*> lines, std::intptr_t buttons) {
        return host.message(nullptr, nullptr, flags, lines.data(), lines.size(), buttons);
    }
};

TEST_F(DialogScript, BoxesWithButtonsTakeStepsProgressBoxesDoNot) {
    // The check is the first scripted step; it runs on the first box that takes a step, which its
    // title and button row show to be the Yes/No box, not the progress box.
    user.then([](const UserView& view) {
        ASSERT_NE(view.message, nullptr);
        EXPECT_EQ(view.message->title, L"Q");
        EXPECT_EQ(view.dialog, nullptr);
        EXPECT_NE(view.screen().text().find(L"{ Yes } [ No ]"), std::wstring::npos);
    });
    // With the check, six steps are queued: the check plus answer(1) serve the Yes/No box, Enter
    // and Esc serve the two OK/Cancel boxes, and Tab then answer(0) serve the OK box.
    user.answer(1).enter().esc().tab().answer(0);

    // No buttons and no button flag make a progress box: it returns -1 without taking a step, so
    // all six steps remain.
    EXPECT_EQ(message(0, {L"Checking", L"░░░░", L"Alpha"}, 0), -1);
    EXPECT_EQ(user.steps_left(), 6u);
    EXPECT_EQ(message(0, {L"Q", L"Proceed?", L"&Yes", L"No"}, 2), 1);
    EXPECT_EQ(message(far::FMSG_MB_OKCANCEL, {L"Q", L"Enter"}, 0), 0);
    EXPECT_EQ(message(far::FMSG_MB_OKCANCEL, {L"Q", L"Esc"}, 0), -1);
    // Tab answers nothing: the box takes the next step, answer(0), and the Tab is recorded as the
    // one misfit checked below.
    EXPECT_EQ(message(far::FMSG_MB_OK, {L"Q", L"Tab is no answer"}, 0), 0);
    EXPECT_FALSE(user.input_ran_out());
    // The script is now empty, so this box gets -1 and the user reports that input ran out.
    EXPECT_EQ(message(far::FMSG_WARNING | far::FMSG_MB_OK, {L"Q", L"Nobody"}, 0), -1);
    EXPECT_TRUE(user.input_ran_out());

    const std::vector<ScriptedFrontend::MessageRecord> shown = user.messages();
    std::vector<std::intptr_t> answers;
    for (const auto& record : shown) answers.push_back(record.answer);
    EXPECT_EQ(answers, (std::vector<std::intptr_t>{-1, 1, 0, -1, 0, -1}));
    EXPECT_NE(shown[0].screen.text().find(L"║   Alpha    ║"), std::wstring::npos);
    EXPECT_TRUE(shown[5].box.warning());
    EXPECT_EQ(user.misfits().size(), 1u);
    EXPECT_EQ(host.messages().size(), 6u);
}

// A dialog opens another from a button; the inner one refuses to close with a warning
// until its field is filled in (the settings dialog's pattern).
TEST_F(DialogScript, NestedDialogsAndTheirWarningsAreRecordedInOrder) {
    std::vector<far::FarDialogItem> inner_items = {
        item(far::DI_DOUBLEBOX, 3, 1, 36, 5, L"Inner"),
        item(far::DI_EDIT, 5, 2, 34, 2),
        item(far::DI_BUTTON, 0, 4, 0, 4, L"OK", far::DIF_CENTERGROUP | far::DIF_DEFAULTBUTTON),
    };
    TestProc inner;
    // Only a close through an item is checked; a close with a negative item, as Esc gives, goes on
    // to DefDlgProc. With the edit (item 1) empty, a warning is shown and returning 0 refuses the
    // close.
    inner.handler = [&](HANDLE d, const Event& e) -> std::optional<std::intptr_t> {
        if (e.msg != far::DN_CLOSE || e.item < 0) return std::nullopt;
        if (*reinterpret_cast<const wchar_t*>(send(d, far::DM_GETCONSTTEXTPTR, 1))) return std::nullopt;
        const wchar_t* lines[] = {L"Tarvine", L"Fill it in."};
        host.message(nullptr, nullptr, far::FMSG_WARNING | far::FMSG_MB_OK, lines, 2, 0);
        return 0;
    };
    std::intptr_t inner_result = -2;

    std::vector<far::FarDialogItem> outer_items = {
        item(far::DI_DOUBLEBOX, 3, 1, 36, 4, L"Outer"),
        item(far::DI_BUTTON, 0, 2, 0, 2, L"Settings", far::DIF_CENTERGROUP | far::DIF_BTNNOCLOSE),
    };
    TestProc outer;
    outer.handler = [&](HANDLE d, const Event& e) -> std::optional<std::intptr_t> {
        if (e.msg != far::DN_BTNCLICK) return std::nullopt;
        send(d, far::DM_REDRAW, 0);
        HANDLE nested = make_dialog(40, 7, inner_items, &inner);
        inner_result = engine().run(nested);
        engine().free(nested);
        return std::nullopt;
    };

    // The click on Settings opens the inner dialog; this Enter meets its empty edit, so the
    // warning checked next appears over it.
    user.click(1).enter();
    user.then([](const UserView& view) {
        ASSERT_TRUE(view.message && view.dialog);
        EXPECT_EQ(view.dialog->title(), L"Inner");
        EXPECT_NE(view.screen().text().find(L"! Tarvine"), std::wstring::npos);
    });
    user.answer(0).type(L"x").enter();
    user.then([](const UserView& view) { EXPECT_EQ(view.dialog->title(), L"Outer"); }).esc();

    HANDLE dialog = make_dialog(40, 6, outer_items, &outer);
    EXPECT_EQ(engine().run(dialog), -1);
    engine().free(dialog);
    EXPECT_EQ(inner_result, 2);
    EXPECT_FALSE(user.input_ran_out());
    EXPECT_TRUE(user.misfits().empty());

    const std::vector<ScriptedFrontend::DialogRecord> dialogs = user.dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].title, L"Outer");
    EXPECT_EQ(dialogs[0].exit_code, -1);
    // The outer dialog gets two inputs, the click and the Esc, hence two screens; its one redraw
    // is the DM_REDRAW its handler sends.
    EXPECT_EQ(dialogs[0].screens.size(), 2u);
    EXPECT_EQ(dialogs[0].redraws.size(), 1u);
    EXPECT_EQ(dialogs[1].title, L"Inner");
    EXPECT_TRUE(dialogs[1].closed);
    EXPECT_EQ(dialogs[1].exit_code, 2);
    ASSERT_EQ(dialogs[1].screens.size(), 3u);  // before Enter, before "x", before the last Enter
    EXPECT_EQ(dialogs[1].screens[2].lines()[2].substr(3, 4), L"║ x ");
    ASSERT_EQ(user.messages().size(), 1u);
    EXPECT_EQ(user.messages()[0].answer, 0);
}

}  // namespace
