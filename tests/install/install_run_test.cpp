// The install run through the update dialog in the stand-in host, with the real module
// loaded, a scripted user, the loopback web server serving archives of the test
// plug-in "Updatable" and the real 7-Zip library. The run is started from the dialog
// as it waits for the user, as the install button starts it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/typed_input.h"
#endif

#include "install/work_folder.h"
#include "inventory/build_inventory.h"
#include "support/catalogue/catalogue_server.h"
#include "install_test_files.h"
#include "platform/native_path.h"
#include "scripted_frontend.h"
#include "settings/global_settings.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "support/core_in_host.h"
#include "support/net/free_port.h"
#include "support/net/trickle_server.h"
#include "support/net/web_server.h"
#include "support/test_paths.h"
#include "ui/update_dialog.h"
#include "ui/update_ui.h"

namespace tarvine {
namespace {

namespace fs = std::filesystem;
using install_test::join;
using install_test::read_file;
using install_test::write_file;

constexpr GUID updatable_guid = {0x5EED0001, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
const std::wstring module_file = platform::from_native_path(fs::path(UPDATABLE_MODULE));

class InstallRun : public ::testing::Test {
protected:
    void SetUp() override {
        inventory.reserve(8);
        // The plug-in's own module "lives" in the test folder: the write test and the
        // self-update script (absent there, so harmless) look beside it.
        core.attach(core.module_in_test_folder());
        installed = install_test::with_separator(join(core.folder(), L"Updatable"));
        fs::create_directories(install_test::native(installed));
        fs::copy_file(install_test::native(testing_paths::test_plugin("sample_update_v1")),
                      install_test::native(installed + module_file));
        ASSERT_NE(core.host().load_plugin(installed + module_file), nullptr) << core.host().load_error();
        global_settings().last_chk = 0;
    }

    void TearDown() override {
        for (const PluginEntry& entry : inventory) {
            std::wstring ignored;
            const std::wstring work = work_folder_path(entry.title, ignored);
            if (!work.empty()) install_test::remove_all(work);
        }
    }

    // An entry for the Updatable plug-in under its own title (each gets its own work
    // folder), whose last check found version 2 at `url`.
    PluginEntry& updatable(const std::wstring& title, const std::wstring& url, GUID guid = updatable_guid) {
        PluginEntry& entry = inventory.emplace_back(guid);
        entry.title = title + L" " + platform::from_native_path(fs::path(testing_host::unique_tag("")));
        entry.module_path = installed + module_file;
        entry.installed_version = {1, 0, 0, 0};
        entry.custom_version = {2, 0, 0, 0};
        entry.custom_url = url;
        entry.loaded = guid == updatable_guid;
        return entry;
    }
    std::wstring archive_url() {
        return server.url("/file?path=" + (fs::path(INSTALL_ARCHIVES_DIR) / "top.zip").string());
    }

    int host_version() {
        const farhost::Plugin* plugin = core.host().plugins().find(updatable_guid);
        return plugin && plugin->loaded ? static_cast<int>(plugin->global_info.Version.Major) : 0;
    }

    // Runs the update dialog and starts the install run as soon as it waits for the
    // user; the answers to the run's boxes follow in `answers`. Returns the run's result.
    // A host asked to quit closes the dialog itself (`host_quits`).
    bool run(const std::vector<std::intptr_t>& answers, bool host_quits = false) {
        first_box = user.messages().size();
        bool result = false;
        user.then([&](const farhost::UserView&) { result = ui.run_install(); });
        for (std::intptr_t answer : answers) user.answer(answer);
        if (!host_quits) user.esc();
        run_update_dialog(ui);
        EXPECT_TRUE(user.misfits().empty());
        EXPECT_EQ(user.steps_left(), 0u);
        return result;
    }

    std::vector<farhost::HostMessage> boxes(bool with_buttons) const {
        std::vector<farhost::HostMessage> found;
        const auto records = user.messages();
        for (std::size_t i = first_box; i < records.size(); ++i)
            if (records[i].box.buttons.empty() != with_buttons) found.push_back(records[i].box);
        return found;
    }
    // The names the progress box announced, in order.
    std::vector<std::wstring> announced() const {
        std::vector<std::wstring> names;
        for (const auto& box : boxes(false))
            if (box.lines.size() == 2 && (names.empty() || names.back() != box.lines[1])) names.push_back(box.lines[1]);
        return names;
    }
    bool quit_requested() { return core.host().quit_requested(); }

    farhost::ScriptedFrontend user;
    testing_host::CoreInHost core{"install-run", &user};
    testnet::WebServer server;
    PluginInventory inventory;
    update_ui ui{inventory};
    std::wstring installed;
    std::size_t first_box = 0;  // the boxes of the last run start here
};

#define SERVER_OR_SKIP() \
    if (!server.start()) GTEST_SKIP() << "no loopback web server in this build"

TEST_F(InstallRun, MiddleOfThreeFailingGetsOneWarningAndTheSummarySaysTwoOfThree) {
    SERVER_OR_SKIP();
    // The first and the third are the same plug-in: each unloads it, installs, reloads.
    updatable(L"First", archive_url());
    updatable(L"Second", server.url("/status/404"));
    updatable(L"Third", archive_url());
    EXPECT_TRUE(run({0, 0}));

    EXPECT_EQ(host_version(), 2);
    EXPECT_EQ(read_file(installed + L"readme.txt"), "version 2\n");
    const auto asked = boxes(true);
    ASSERT_EQ(asked.size(), 2u);
    ASSERT_TRUE(asked[0].warning());
    ASSERT_EQ(asked[0].lines.size(), 3u);
    EXPECT_EQ(asked[0].title, get_msg(0));
    EXPECT_EQ(asked[0].lines[0], get_msg(45));
    EXPECT_EQ(asked[0].lines[1], inventory[1].title);
    EXPECT_NE(asked[0].lines[2].find(L"404"), std::wstring::npos) << asked[0].lines[2];
    EXPECT_FALSE(asked[1].warning());
    EXPECT_EQ(asked[1].title, get_msg(43));
    EXPECT_EQ(asked[1].lines, std::vector<std::wstring>{L"Installed 2 of 3 updates."});
    EXPECT_EQ(announced(), (std::vector<std::wstring>{inventory[0].title, inventory[1].title, inventory[2].title}));
    EXPECT_NE(global_settings().last_chk, 0);
    EXPECT_TRUE(core.stored(L"", L"last_chk").has_value());
    EXPECT_FALSE(quit_requested());
}

TEST_F(InstallRun, FailureOfSeveralLinesShowsEachLineOfTheErrorAsALineOfTheBox) {
    SERVER_OR_SKIP();
    // A closed port: the transport's text, then the code and the system's description.
    updatable(L"Unreachable", L"http://127.0.0.1:" + std::to_wstring(testnet::free_loopback_port()) + L"/a.zip");
    EXPECT_TRUE(run({0, 0}));

    const auto asked = boxes(true);
    ASSERT_EQ(asked.size(), 2u);
    ASSERT_GE(asked[0].lines.size(), 4u);
    EXPECT_EQ(asked[0].lines[0], get_msg(45));
    EXPECT_EQ(asked[0].lines[1], inventory[0].title);
    EXPECT_EQ(asked[0].lines[3].rfind(L"[0x", 0), 0u) << asked[0].lines[3];
    for (const std::wstring& line : asked[0].lines) EXPECT_EQ(line.find(L'\n'), std::wstring::npos) << line;
}

TEST_F(InstallRun, UnmarkedOrNothingFoundInstallsNothingAndChangesNothing) {
    SERVER_OR_SKIP();
    PluginEntry& nothing_found = updatable(L"Nothing", archive_url());
    nothing_found.custom_version = {};
    EXPECT_FALSE(run({}));
    EXPECT_TRUE(boxes(true).empty() && boxes(false).empty());
    EXPECT_EQ(global_settings().last_chk, 0);
    EXPECT_EQ(server.targets().size(), 0u);
    EXPECT_EQ(host_version(), 1);
}

TEST_F(InstallRun, OrdinaryPluginThenThisPluginThenTheHostAndTheQuitOffer) {
    SERVER_OR_SKIP();
    // The self entries' archive holds a module of their module's name; the script they
    // start is looked for beside this plug-in's module, in the test folder, where there
    // is none: the interpreter starts and finds nothing to run.
    updatable(L"Far", archive_url(), zero_guid).loaded = true;
    updatable(L"Tarvine", archive_url(), plugin_guid).loaded = true;
    updatable(L"Plugin", archive_url());
    for (std::intptr_t answer : {0, 1}) {
        EXPECT_TRUE(run({answer}, answer == 1));
        EXPECT_EQ(announced(), (std::vector<std::wstring>{inventory[2].title, inventory[1].title, inventory[0].title}));
        const auto asked = boxes(true);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, get_msg(43));
        ASSERT_EQ(asked[0].buttons.size(), 2u);
        EXPECT_EQ(asked[0].buttons[1], L"Close Far");
        EXPECT_EQ(asked[0].lines.front(), L"Installed 3 of 3 updates.");
        EXPECT_EQ(quit_requested(), answer == 1);
    }
}

TEST_F(InstallRun, UnwritablePluginFolderAsksFirstAndYesStops) {
    SERVER_OR_SKIP();
    // The test file cannot be made beside a module whose folder is not there (root may
    // write into any folder, so a read-only one would not do here).
    const std::wstring missing = join(core.folder(), L"missing") + platform::path_separator() + L"Tarvine.dll";
    core.attach(missing);
    updatable(L"Plugin", archive_url());
    for (std::intptr_t answer : {0, -1, 1}) {
        const bool completed = answer == 1 ? run({answer, 0}) : run({answer});
        const auto asked = boxes(true);
        ASSERT_FALSE(asked.empty());
        EXPECT_TRUE(asked[0].warning());
        EXPECT_EQ(asked[0].lines.front(), L"The plug-ins folder cannot be written to.");
        EXPECT_EQ(completed, answer == 1);
        EXPECT_EQ(asked.size(), answer == 1 ? 2u : 1u);
    }
    EXPECT_EQ(server.count(fs::path(INSTALL_ARCHIVES_DIR).string()), 0);
}

// The user's whole path: the inventory as opening the plug-in builds it, a check against
// the loopback catalogue (Enter on the check button), the install (Enter on the install
// button, now the default), and the host reporting the new version; the dialog closes.
TEST_F(InstallRun, CheckThenInstallFromTheDialogAndTheHostReportsTheNewVersion) {
    testcatalogue::CatalogueServer catalogue;
    if (!catalogue.start()) GTEST_SKIP() << "no loopback test server in this build";
    catalogue.set_answer("5EED0001-1234-5678-0102-030405060708",
                         testcatalogue::catalogue_answer({{"16", "77", "2", "0", "0", "0"}}));
    catalogue.set_page("/download.php?fid=77",
                       read_file(platform::from_native_path(fs::path(INSTALL_ARCHIVES_DIR) / "top.zip")));
    PluginInventory built = build_inventory();
    // Only the test plug-in is offered: the host and this plug-in have no catalogue here.
    for (PluginEntry& entry : built)
        if (entry.guid == updatable_guid) inventory.push_back(entry);
    ASSERT_EQ(inventory.size(), 1u);
    // Its work folder is named after the title: one of its own for this process.
    inventory[0].title = platform::from_native_path(fs::path(testing_host::unique_tag("Updatable")));
    ui.addresses = {catalogue.base(), catalogue.base()};

    bool closed = false;
    user.enter().then([&](const farhost::UserView& view) {
        EXPECT_NE(view.screen().text().find(L"{ Install }"), std::wstring::npos) << view.screen().text();
    }).enter().answer(0);
    run_update_dialog(ui);
    for (const auto& dialog : user.dialogs()) closed = dialog.closed;
    EXPECT_TRUE(closed);
    EXPECT_TRUE(user.misfits().empty());
    EXPECT_EQ(user.steps_left(), 0u);
    EXPECT_EQ(host_version(), 2);
    EXPECT_EQ(read_file(installed + L"readme.txt"), "version 2\n");
    first_box = 0;
    const auto asked = boxes(true);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].lines, std::vector<std::wstring>{L"Installed 1 of 1 updates."});
}

#ifndef _WIN32
// A copy of this process (same executable) that idles until it is ended.
class SecondCopy {
public:
    SecondCopy() {
        pid_ = fork();
        if (pid_ == 0) {
            pause();
            _exit(0);
        }
    }
    ~SecondCopy() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_;
};

TEST_F(InstallRun, AnotherCopyOfTheHostIsNamedByItsProcessIdAndOnlyNoGoesOn) {
    SERVER_OR_SKIP();
    SecondCopy copy;
    ASSERT_GT(copy.pid(), 0);
    updatable(L"Plugin", archive_url());
    for (std::intptr_t answer : {0, 1}) {
        const bool completed = answer == 1 ? run({answer, 0}) : run({answer});
        const auto asked = boxes(true);
        ASSERT_FALSE(asked.empty());
        EXPECT_TRUE(asked[0].warning());
        EXPECT_EQ(asked[0].lines.front(), L"Another copy of Far is running (process " + std::to_wstring(copy.pid()) + L").");
        EXPECT_EQ(completed, answer == 1);
        EXPECT_EQ(host_version(), answer == 1 ? 2 : 1);
    }
}

// Esc typed while the second entry's archive trickles in: that download stops at once,
// nothing of it is installed, the third is not tried, no summary, last_chk unchanged.
TEST_F(InstallRun, EscInsideADownloadStopsItAndTheRun) {
    SERVER_OR_SKIP();
    testnet::TrickleServer trickle(std::chrono::milliseconds(50));
    ASSERT_TRUE(trickle.start());
    testing_host::TypedInput typed("", true);
    ASSERT_TRUE(typed.ok());
    updatable(L"First", archive_url());
    updatable(L"Slow", trickle.url("/slow.zip"));
    updatable(L"Third", archive_url());

    std::thread user_at_keyboard([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (trickle.answered() < 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        typed.type("\x1b");
    });
    EXPECT_FALSE(run({}));
    user_at_keyboard.join();

    EXPECT_EQ(host_version(), 2);  // the first was installed
    EXPECT_EQ(server.count("/file?path=" + (fs::path(INSTALL_ARCHIVES_DIR) / "top.zip").string()), 1);
    EXPECT_TRUE(boxes(true).empty());  // no warning, no summary
    EXPECT_EQ(global_settings().last_chk, 0);
    // The download was shown as it came: a byte count (the size is announced, so a bar).
    bool download_drawn = false;
    for (const auto& box : boxes(false))
        if (box.lines.size() == 3 && box.lines[1] == inventory[1].title) download_drawn = true;
    EXPECT_TRUE(download_drawn);
}

// Esc typed before the run: seen before the first entry, nothing installed.
TEST_F(InstallRun, EscBetweenEntriesStopsBeforeTheNext) {
    SERVER_OR_SKIP();
    testing_host::TypedInput typed("\x1b");
    ASSERT_TRUE(typed.ok());
    updatable(L"First", archive_url());
    updatable(L"Second", archive_url());
    EXPECT_FALSE(run({}));
    EXPECT_EQ(host_version(), 1);
    EXPECT_TRUE(boxes(true).empty());
    EXPECT_EQ(announced(), std::vector<std::wstring>{inventory[0].title});
    EXPECT_EQ(global_settings().last_chk, 0);
}
#endif

}  // namespace
}  // namespace tarvine
