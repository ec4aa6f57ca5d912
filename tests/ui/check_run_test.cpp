// The check run through the stand-in host: marks read from a running dialog's list,
// entries checked against a loopback catalogue service and pages, lines rewritten and
// greyed, progress boxes with their percentages, warnings in list order, the buttons,
// Esc cancelling the tasks not yet checking and ending those waiting on a slow server,
// and runs that cannot start the threads they want. Every test also checks that no
// host service was called from another thread than the host's.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <string>
#include <vector>

#include "scripted_frontend.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "support/catalogue/catalogue_server.h"
#include "support/core_in_host.h"
#include "support/net/trickle_server.h"
#include "support/typed_input.h"
#include "ui/list_lines.h"
#include "ui/update_ui.h"

namespace tarvine {
namespace {

using farhost::ScriptedFrontend;
using farhost::UserView;

update_ui* running_ui = nullptr;

std::intptr_t WINAPI check_dialog_procedure(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2) {
    if (msg == far::DN_BTNCLICK && param1 == update_dialog_item::check) {
        running_ui->dialog = dialog;
        running_ui->run_check();
        return 1;
    }
    return host_api().info.DefDlgProc(dialog, msg, param1, param2);
}

far::FarDialogItem item(far::FARDIALOGITEMTYPES type, std::intptr_t y, const wchar_t* text,
                        far::FARDIALOGITEMFLAGS flags = 0) {
    far::FarDialogItem i{};
    i.Type = type;
    i.X1 = 4;
    i.Y1 = y;
    i.X2 = 70;
    i.Y2 = type == far::DI_LISTBOX ? y + 6 : y;
    i.Data = text;
    i.Flags = flags;
    return i;
}

GUID guid_number(std::uint32_t n) { return {0xC0DE0000u + n, 0x1111, 0x2222, {3, 3, 3, 3, 3, 3, 3, static_cast<std::uint8_t>(n & 0xFF)}}; }

std::string uid_number(std::uint32_t n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-1111-2222-0303-0303030303%02X", 0xC0DE0000u + n, n & 0xFF);
    return text;
}

class CheckRun : public testing::Test {
protected:
    void SetUp() override {
        server_up = server.start();
        ui.addresses = {server.base(), server.base()};
        running_ui = &ui;
    }
    // Host calls from the run's threads fail the test through the stand-in host's own
    // main-thread check.
    void TearDown() override { running_ui = nullptr; }

    // A plug-in checked against the catalogue, installed at 1.0.
    PluginEntry& catalogued(std::uint32_t n, const std::wstring& title) {
        PluginEntry& entry = inventory.emplace_back(guid_number(n));
        entry.title = title;
        entry.installed_version = {1, 0, 0, 0};
        return entry;
    }
    // One checked against its custom page only.
    PluginEntry& custom(std::uint32_t n, const std::wstring& title, const std::string& page) {
        PluginEntry& entry = catalogued(n, title);
        entry.official_permit = false;
        entry.custom_permit = true;
        entry.custom_dlpage = server.url(page);
        entry.custom_regexp = LR"(v(\d+)\.(\d+)\.zip)";
        return entry;
    }

    // Opens the dialog with the entries (marked as `marks` says), clicks the check
    // button, lets `after` look at the dialog, and closes it.
    void run(const std::vector<bool>& marks, const std::function<void(const UserView&)>& after,
             int warnings_to_answer = 0, int clicks = 1) {
        std::vector<std::wstring> texts;
        for (const PluginEntry& entry : inventory) texts.push_back(format_line(entry));
        std::vector<far::FarListItem> lines(inventory.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lines[i].Text = texts[i].c_str();
            lines[i].Flags = marks[i] ? far::LIF_CHECKED : 0;
        }
        far::FarList list{sizeof(far::FarList), lines.size(), lines.data()};
        std::array<far::FarDialogItem, 12> items = {
            item(far::DI_DOUBLEBOX, 1, L"Tarvine"),
            item(far::DI_LISTBOX, 2, nullptr),
            item(far::DI_TEXT, 9, nullptr, far::DIF_SEPARATOR),
            item(far::DI_TEXT, 10, L"header"),
            item(far::DI_BUTTON, 11, L"settings"),
            item(far::DI_BUTTON, 11, L"info"),
            item(far::DI_BUTTON, 11, L"home"),
            item(far::DI_BUTTON, 11, L"changes"),
            item(far::DI_TEXT, 12, nullptr, far::DIF_SEPARATOR),
            item(far::DI_BUTTON, 13, L"{ check }", far::DIF_DEFAULTBUTTON | far::DIF_BTNNOCLOSE | far::DIF_FOCUS),
            item(far::DI_BUTTON, 13, L"[ install ]", far::DIF_DISABLE | far::DIF_BTNNOCLOSE),
            item(far::DI_BUTTON, 13, L"close"),
        };
        items[1].ListItems = &list;

        for (int click = 0; click < clicks; ++click) {
            user.click(update_dialog_item::check);
            for (int i = 0; i < warnings_to_answer; ++i) user.answer(0);
        }
        user.then(after).esc();

        const far::PluginStartupInfo& host = host_api().info;
        HANDLE dialog = host.DialogInit(&plugin_guid, &plugin_guid, -1, -1, 76, 16, nullptr, items.data(), items.size(),
                                        0, far::FDLG_NONE, check_dialog_procedure, nullptr);
        ASSERT_NE(dialog, nullptr);
        host.DialogRun(dialog);
        host.DialogFree(dialog);
        EXPECT_TRUE(user.misfits().empty());
    }

    // The progress boxes shown, and the warnings. A progress box drawn again over the
    // redrawn dialog repeats the one before it and is not counted again.
    std::vector<farhost::HostMessage> boxes(bool warnings) const {
        std::vector<farhost::HostMessage> found;
        for (const auto& record : user.messages()) {
            if (record.box.warning() != warnings) continue;
            const bool repeat = !warnings && !found.empty() && found.back().title == record.box.title &&
                                found.back().lines == record.box.lines;
            if (!repeat) found.push_back(record.box);
        }
        return found;
    }

    testcatalogue::CatalogueServer server;
    bool server_up = false;
    ScriptedFrontend user;
    testing_host::CoreInHost core{"check-run", &user};
    PluginInventory inventory;
    update_ui ui{inventory};
};

std::size_t full_blocks(const std::wstring& bar) { return static_cast<std::size_t>(std::count(bar.begin(), bar.end(), L'\u2588')); }

TEST_F(CheckRun, MarkedLinesAreCheckedRewrittenAndMarkedByTheUpdateRule) {
    if (!server_up) GTEST_SKIP() << "no loopback test server in this build";
    server.set_answer(uid_number(1), testcatalogue::catalogue_answer({{"16", "41", "1", "5", "0", "0"}}));
    server.set_page("/nothing.html", "no versions here");
    catalogued(1, L"Alpha");
    custom(2, L"Beta", "/nothing.html");
    custom(3, L"Gamma", "/never-asked.html");

    std::vector<farhost::ListLine> lines;
    farhost::DialogItem check_button, install_button;
    run({true, true, false}, [&](const UserView& view) {
        lines = view.item(update_dialog_item::list).lines;
        check_button = view.item(update_dialog_item::check);
        install_button = view.item(update_dialog_item::install);
    });

    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, format_line(inventory[0]));  // now with the version found
    EXPECT_NE(lines[0].text.find(L"1.5"), std::wstring::npos);
    EXPECT_EQ(lines[0].flags & (far::LIF_CHECKED | far::LIF_GRAYED), far::LIF_CHECKED);
    EXPECT_EQ(lines[1].flags & (far::LIF_CHECKED | far::LIF_GRAYED), far::LIF_GRAYED);
    EXPECT_EQ(lines[2].flags & (far::LIF_CHECKED | far::LIF_GRAYED), 0u);  // unmarked: not touched
    EXPECT_EQ(inventory[0].official_url, server.base() + L"/download.php?fid=41");

    const auto targets = server.targets();
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "/never-asked.html"), 0);
    EXPECT_EQ(server.commands().size(), 1u);

    // Two progress boxes: 0 % for the first name, 50 % for the second.
    const auto progress = boxes(false);
    ASSERT_EQ(progress.size(), 2u);
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].title, get_msg(42));
        ASSERT_EQ(progress[i].lines.size(), 2u);
        EXPECT_EQ(progress[i].lines[0].size(), 50u);
        EXPECT_EQ(full_blocks(progress[i].lines[0]), i * 25);
    }
    EXPECT_TRUE(boxes(true).empty());

    // An update was found: install enabled and default, the captions swapped.
    EXPECT_FALSE(install_button.disabled());
    EXPECT_FALSE(check_button.has(far::DIF_DEFAULTBUTTON));
    EXPECT_EQ(check_button.text, L"[ " + std::wstring(get_msg(8)) + L" ]");
    EXPECT_EQ(install_button.text, L"{ " + std::wstring(get_msg(9)) + L" }");

    // The taskbar: indeterminate during the run, 0 % then 50 %, nothing at its end.
    const auto states = core.host().progress();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front().state, far::TBPS_INDETERMINATE);
    std::vector<std::uint64_t> percents;
    for (const auto& state : states)
        if (state.total == 100 && (percents.empty() || percents.back() != state.completed)) percents.push_back(state.completed);
    EXPECT_EQ(percents, (std::vector<std::uint64_t>{0, 50}));
    EXPECT_EQ(states.back().state, far::TBPS_NOPROGRESS);
}

TEST_F(CheckRun, ASecondRunChecksAgainAndKeepsTheSwappedButtons) {
    if (!server_up) GTEST_SKIP() << "no loopback test server in this build";
    server.set_answer(uid_number(1), testcatalogue::catalogue_answer({{"16", "41", "1", "5", "0", "0"}}));
    catalogued(1, L"Alpha");
    farhost::DialogItem check_button, install_button;
    run({true},
        [&](const UserView& view) {
            check_button = view.item(update_dialog_item::check);
            install_button = view.item(update_dialog_item::install);
        },
        0, 2);
    EXPECT_EQ(server.commands().size(), 2u);  // each run's task has its own client, no cache
    EXPECT_FALSE(check_button.has(far::DIF_DEFAULTBUTTON));
    EXPECT_EQ(check_button.text, L"[ " + std::wstring(get_msg(8)) + L" ]");
    EXPECT_EQ(install_button.text, L"{ " + std::wstring(get_msg(9)) + L" }");
    // Per run, one progress box: the entry announced, and drawn again once its line was
    // rewritten.
    const auto all = user.messages();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& record) { return !record.box.warning(); }), 4);
}

// The tasks only record a failure; the main thread fetches the warning's texts (the
// fixture checks that no task called the host).
TEST_F(CheckRun, FailedChecksWarnOncePerItemInListOrder) {
    if (!server_up) GTEST_SKIP() << "no loopback test server in this build";
    server.set_page("/found.html", "v0.9.zip");  // older than installed: no update
    custom(1, L"First failing", "/missing-1.html");
    custom(2, L"Works", "/found.html");
    custom(3, L"Second failing", "/missing-3.html");
    inventory[2].custom_regexp = L"(unclosed";

    farhost::DialogItem check_button, install_button;
    std::vector<farhost::ListLine> lines;
    run({true, true, true},
        [&](const UserView& view) {
            lines = view.item(update_dialog_item::list).lines;
            check_button = view.item(update_dialog_item::check);
            install_button = view.item(update_dialog_item::install);
        },
        2);

    const auto warnings = boxes(true);
    ASSERT_EQ(warnings.size(), 2u);
    for (const auto& box : warnings) {
        EXPECT_EQ(box.title, get_msg(0));
        ASSERT_EQ(box.lines.size(), 1u);
        EXPECT_EQ(box.lines[0], get_msg(44));
    }
    for (const auto& line : lines) EXPECT_EQ(line.flags & (far::LIF_CHECKED | far::LIF_GRAYED), far::LIF_GRAYED);
    // One check succeeded: install usable, but nothing found, so not the default.
    EXPECT_FALSE(install_button.disabled());
    EXPECT_TRUE(check_button.has(far::DIF_DEFAULTBUTTON));
    EXPECT_EQ(check_button.text, L"{ check }");
}

TEST_F(CheckRun, NoMarkedLineChecksNothingAndShowsNothing) {
    custom(1, L"Alone", "/never.html");
    farhost::DialogItem install_button;
    run({false}, [&](const UserView& view) { install_button = view.item(update_dialog_item::install); });
    EXPECT_TRUE(user.messages().empty());
    EXPECT_TRUE(server.targets().empty());
    EXPECT_TRUE(install_button.disabled());
    const auto states = core.host().progress();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front().state, far::TBPS_INDETERMINATE);
    EXPECT_EQ(states.back().state, far::TBPS_NOPROGRESS);
}

TEST_F(CheckRun, EntriesAreCheckedAtTheSameTime) {
    if (!server_up) GTEST_SKIP() << "no loopback test server in this build";
    server.set_latency(std::chrono::milliseconds(300));
    for (std::uint32_t n = 0; n < 4; ++n) {
        server.set_page("/p" + std::to_string(n) + ".html", "v2." + std::to_string(n) + ".zip");
        custom(n, L"Entry " + std::to_wstring(n), "/p" + std::to_string(n) + ".html");
    }
    std::vector<farhost::ListLine> lines;
    run({true, true, true, true}, [&](const UserView& view) { lines = view.item(update_dialog_item::list).lines; });
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(inventory[i].custom_version.minor, static_cast<std::int64_t>(i));
    for (const auto& line : lines) EXPECT_TRUE(line.flags & far::LIF_CHECKED);
    EXPECT_GE(server.most_concurrent(), 2);
}

// A check waits on the network, not on the processor: the run keeps as many checks
// going as its bound allows (at least 8 by default, whatever the processor count),
// never more, and still checks and announces every entry exactly once.
struct CheckBound {
    std::size_t bound;  // 0: the engine's own
    std::size_t count;  // entries, all marked
};

void PrintTo(const CheckBound& c, std::ostream* out) { *out << "bound " << c.bound << ", entries " << c.count; }

class CheckRunBound : public CheckRun, public testing::WithParamInterface<CheckBound> {};

TEST_P(CheckRunBound, ChecksRunUpToTheirBoundAtOnce) {
    if (!server_up) GTEST_SKIP() << "no loopback test server in this build";
    EXPECT_GE(ui.concurrent_checks, least_concurrent_checks);
    EXPECT_GE(ui.concurrent_checks, std::size_t{std::thread::hardware_concurrency()});
    if (GetParam().bound != 0) ui.concurrent_checks = GetParam().bound;
    const std::size_t bound = ui.concurrent_checks;
    const std::size_t count = GetParam().count ? GetParam().count : bound + 2;
    // Long enough that every thread's first check is under way before any ends.
    server.set_latency(std::chrono::milliseconds(500));
    for (std::uint32_t n = 0; n < count; ++n) {
        server.set_page("/p" + std::to_string(n) + ".html", "v2." + std::to_string(n) + ".zip");
        custom(n, L"Entry " + std::to_wstring(n), "/p" + std::to_string(n) + ".html");
    }
    std::vector<farhost::ListLine> lines;
    run(std::vector<bool>(count, true), [&](const UserView& view) { lines = view.item(update_dialog_item::list).lines; });

    EXPECT_LE(server.most_concurrent(), static_cast<int>(bound));
#ifndef _WIN32
    // The loopback server takes a burst of connects at once only in the POSIX build.
    EXPECT_EQ(server.most_concurrent(), static_cast<int>(std::min(bound, count)));
#endif
    auto targets = server.targets();
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(std::adjacent_find(targets.begin(), targets.end()), targets.end()) << "an entry checked twice";
    EXPECT_EQ(targets.size(), count);
    EXPECT_EQ(boxes(false).size(), count);  // every entry announced once
    EXPECT_TRUE(boxes(true).empty());
    ASSERT_EQ(lines.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(inventory[i].custom_version.minor, static_cast<std::int64_t>(i));
        EXPECT_TRUE(lines[i].flags & far::LIF_CHECKED);
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, CheckRunBound,
                         testing::Values(CheckBound{0, 0}, CheckBound{3, 7}, CheckBound{1, 3}),
                         [](const testing::TestParamInfo<CheckBound>& info) {
                             return info.param.bound ? "Bound" + std::to_string(info.param.bound) : std::string("Own");
                         });

// A check run whose worker cannot be started checks nothing and reports every marked
// entry as failed; one whose helpers cannot be started goes on with the worker alone.
// Neither lets the failure (std::system_error or std::bad_alloc from the thread's
// start) reach the host.
TEST_F(CheckRun, WithoutAWorkerThreadEveryMarkedEntryFails) {
    custom(1, L"One", "/p1.html");
    custom(2, L"Two", "/p2.html");
    custom(3, L"Three", "/p3.html");
    std::vector<std::wstring> before;
    for (const PluginEntry& entry : inventory) before.push_back(format_line(entry));
    ui.start_thread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    std::vector<farhost::ListLine> lines;
    farhost::DialogItem install_button;
    run({true, false, true},
        [&](const UserView& view) {
            lines = view.item(update_dialog_item::list).lines;
            install_button = view.item(update_dialog_item::install);
        },
        2);
    const auto warnings = boxes(true);
    ASSERT_EQ(warnings.size(), 2u);
    for (const auto& box : warnings) {
        EXPECT_EQ(box.title, get_msg(0));
        EXPECT_EQ(box.lines, std::vector<std::wstring>{get_msg(44)});
    }
    EXPECT_TRUE(server.targets().empty());
    EXPECT_TRUE(install_button.disabled());
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].text, before[i]);
    EXPECT_EQ(core.host().progress().back().state, far::TBPS_NOPROGRESS);
}

TEST_F(CheckRun, WithoutHelperThreadsTheWorkerChecksEveryEntry) {
    if (!server_up) GTEST_SKIP() << "no loopback test server in this build";
    const std::size_t count = 6;
    for (std::uint32_t n = 0; n < count; ++n) {
        server.set_page("/p" + std::to_string(n) + ".html", "v2." + std::to_string(n) + ".zip");
        custom(n, L"Entry " + std::to_wstring(n), "/p" + std::to_string(n) + ".html");
    }
    int starts = 0;  // the first start is the worker's, made on the main thread
    ui.start_thread = [&starts](std::function<void()> body) {
        if (starts++ == 0) return std::thread(std::move(body));
        if (starts % 2 == 0) throw std::bad_alloc();
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    std::vector<farhost::ListLine> lines;
    run(std::vector<bool>(count, true), [&](const UserView& view) { lines = view.item(update_dialog_item::list).lines; });

    EXPECT_GE(starts, 2);  // a helper was wanted
    EXPECT_EQ(server.targets().size(), count);
    EXPECT_TRUE(boxes(true).empty());
    ASSERT_EQ(lines.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(inventory[i].custom_version.minor, static_cast<std::int64_t>(i));
        EXPECT_TRUE(lines[i].flags & far::LIF_CHECKED);
    }
    EXPECT_EQ(boxes(false).size(), count);  // every entry announced
}

#ifndef _WIN32
// A server that sends a byte now and then keeps a request alive for as long as it
// likes: Esc ends the checks waiting on it at once. They count as cancelled, not
// failed: no warning, and their lines keep their text and mark.
TEST_F(CheckRun, EscEndsChecksWaitingOnASlowServerAsCancelled) {
    testnet::TrickleServer trickle(std::chrono::seconds(20));
    if (!trickle.start()) GTEST_SKIP() << "no loopback test server in this build";
    testing_host::TypedInput typed("", true);
    ASSERT_TRUE(typed.ok());
    const std::size_t count = 3;
    for (std::uint32_t n = 0; n < count; ++n) {
        PluginEntry& entry = custom(n, L"Slow " + std::to_wstring(n), "/unused");
        entry.custom_dlpage = trickle.url("/p" + std::to_string(n) + ".html");
    }
    std::vector<std::wstring> before;
    for (const PluginEntry& entry : inventory) before.push_back(format_line(entry));

    // Esc once the first answers have begun to trickle in.
    using clock = std::chrono::steady_clock;
    clock::time_point esc_typed, run_ended;
    std::thread user_at_keyboard([&] {
        const auto deadline = clock::now() + std::chrono::seconds(60);
        while (trickle.answered() < 1 && clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        esc_typed = clock::now();
        typed.type("\x1b");
    });
    std::vector<farhost::ListLine> lines;
    farhost::DialogItem install_button;
    run(std::vector<bool>(count, true), [&](const UserView& view) {
        run_ended = clock::now();
        lines = view.item(update_dialog_item::list).lines;
        install_button = view.item(update_dialog_item::install);
    });
    user_at_keyboard.join();

    EXPECT_GE(trickle.answered(), 1);
    // Well below the server's 20 s between bytes, with room for a loaded machine.
    EXPECT_LT(run_ended - esc_typed, std::chrono::seconds(5));
    EXPECT_TRUE(boxes(true).empty());
    ASSERT_EQ(lines.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(lines[i].text, before[i]);
        EXPECT_EQ(lines[i].flags & (far::LIF_CHECKED | far::LIF_GRAYED), far::LIF_CHECKED);
        EXPECT_EQ(inventory[i].custom_version.major, 0);  // nothing found, nothing kept
        EXPECT_EQ(inventory[i].custom_url, L"");
    }
    EXPECT_FALSE(install_button.disabled());  // no check failed
}
#endif

#ifndef _WIN32
TEST_F(CheckRun, EscDuringTheFirstAnnouncementCancelsEveryTask) {
    if (!server_up) GTEST_SKIP() << "no loopback test server in this build";
    // An arrow key (an escape sequence) and a letter are dropped; the lone ESC cancels.
    testing_host::TypedInput typed("\x1b[Ax\x1b");
    ASSERT_TRUE(typed.ok());
    server.set_latency(std::chrono::milliseconds(500));
    const std::size_t count = 8;
    for (std::uint32_t n = 0; n < count; ++n) {
        server.set_page("/p" + std::to_string(n) + ".html", "v9.0.zip");
        custom(n, L"Entry " + std::to_wstring(n), "/p" + std::to_string(n) + ".html");
    }
    std::vector<std::wstring> before;
    for (const PluginEntry& entry : inventory) before.push_back(format_line(entry));

    std::vector<farhost::ListLine> lines;
    run(std::vector<bool>(count, true), [&](const UserView& view) { lines = view.item(update_dialog_item::list).lines; });

    // Only tasks already checking when the Esc was seen asked their page (none, when
    // the Esc was seen before the first task looked at the flag); their requests were
    // then ended too, so at most those lines were rewritten.
    const std::size_t asked = server.targets().size();
    EXPECT_LT(asked, count);
    ASSERT_EQ(lines.size(), count);
    std::size_t rewritten = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (inventory[i].custom_version.major == 9) {
            ++rewritten;
            EXPECT_NE(lines[i].text, before[i]);
        } else {
            EXPECT_EQ(lines[i].text, before[i]);
            EXPECT_TRUE(lines[i].flags & far::LIF_CHECKED);
        }
    }
    EXPECT_LE(rewritten, asked);
    // Every item was still announced.
    EXPECT_EQ(boxes(false).size(), count);
    EXPECT_TRUE(boxes(true).empty());
}
#endif

}  // namespace
}  // namespace tarvine
