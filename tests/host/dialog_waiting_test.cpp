// A dialog waiting for a user who has not pressed anything yet, and a console that
// changes size while dialogs exist.
#include <gtest/gtest.h>

#include "dialog_test_support.h"

namespace {

using namespace farhost;
using namespace dialog_testing;

// Answers "nothing yet" a number of times, then Esc.
class SlowUser final : public Frontend {
public:
    int waits_before_key = 0;
    int asked = 0;
    std::intptr_t show_message(const HostMessage&) override { return -1; }
    DialogInput next_dialog_input(const Dialog&) override {
        ++asked;
        if (asked <= waits_before_key) return DialogInput::nothing_yet();
        return DialogInput::press({vk::escape, L'\x1b', 0});
    }
};

TEST(DialogWaiting, NothingYetRunsTheIdleWorkAndAsksAgainWithoutAnyEvent) {
    SlowUser user;
    user.waits_before_key = 3;
    StandInHost host(user);
    int idle_runs = 0;
    host.dialogs().set_idle_hook([&] { ++idle_runs; });
    TestProc proc;
    std::vector<far::FarDialogItem> items = {item(far::DI_DOUBLEBOX, 3, 1, 36, 8, L"Title"),
                                             item(far::DI_BUTTON, 5, 3, 0, 3, L"OK")};
    HANDLE dialog = make_dialog(40, 10, items, &proc);
    EXPECT_EQ(engine().run(dialog), -1);
    EXPECT_EQ(user.asked, 4);
    EXPECT_EQ(idle_runs, 4);  // before each question
    // Only the Esc reached the procedure.
    ASSERT_EQ(proc.of(far::DN_CONTROLINPUT).size(), 1u);
    EXPECT_EQ(proc.of(far::DN_CONTROLINPUT)[0].param, vk::escape);
    engine().free(dialog);
}

TEST(DialogWaiting, CentredDialogsFollowTheConsoleSizeOthersKeepTheirPlace) {
    SlowUser user;
    StandInHost host(user);
    std::vector<far::FarDialogItem> items = {item(far::DI_TEXT, 1, 1, 10, 1, L"text")};
    HANDLE centred = make_dialog(40, 10, items, nullptr);
    static const GUID id{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    HANDLE placed = engine().init(&id, &id, 2, 3, 41, 12, nullptr, items.data(), items.size(), 0, nullptr, nullptr);
    ASSERT_NE(engine().find(centred), nullptr);
    ASSERT_NE(engine().find(placed), nullptr);
    EXPECT_EQ(engine().find(centred)->left, 20);
    EXPECT_EQ(engine().find(centred)->top, 7);

    host.set_console_size(120, 40);
    EXPECT_EQ(engine().find(centred)->left, 40);
    EXPECT_EQ(engine().find(centred)->top, 15);
    EXPECT_EQ(engine().find(placed)->left, 2);
    EXPECT_EQ(engine().find(placed)->top, 3);
    SMALL_RECT rect{};
    EXPECT_EQ(host.adv_control(nullptr, far::ACTL_GETFARRECT, 0, &rect), 1);
    EXPECT_EQ(rect.Right, 119);
    EXPECT_EQ(rect.Bottom, 39);

    // Smaller than the dialog: it starts at the console's edge.
    host.set_console_size(30, 8);
    EXPECT_EQ(engine().find(centred)->left, 0);
    EXPECT_EQ(engine().find(centred)->top, 0);
    engine().free(centred);
    engine().free(placed);
}

}  // namespace
