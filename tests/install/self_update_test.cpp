// The self-update command line, the command interpreter, and the self-update script
// beside the module, run for real (bash natively, cmd under Wine).
#include "install/self_update.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

#include "install/work_folder.h"
#include "install_test_files.h"
#include "platform/command_interpreter.h"
#include "platform/system_error.h"
#include "shell/host_api.h"
#include "support/test_paths.h"

namespace tarvine {
namespace {

using install_test::exists;
using install_test::join;
using install_test::read_file;
using install_test::with_separator;
using install_test::write_file;

const std::wstring script = platform::self_update_script_call();

TEST(SelfUpdateCommand, ComposesThePiecesInOrder) {
    const std::wstring source = L"C:\\T\\far_tarvine\\Far Manager\\";
    const std::wstring installed = L"C:\\Far\\";
    const std::wstring core = script + L" \"C:\\T\\far_tarvine\\Far Manager\\\" \"C:\\Far\\\"";
    const struct {
        bool pre_permit;
        const wchar_t* pre;
        bool post_permit;
        const wchar_t* post;
        std::wstring expected;
    } cases[] = {
        {false, L"", false, L"", core + L" &&  pause"},
        {false, L"", true, L"X", core + L" &&  pushd \"C:\\Far\\\" && X &&  pause"},
        {true, L"net stop x", false, L"", L"net stop x && " + core + L" &&  pause"},
        {true, L"P", true, L"copy a b", L"P && " + core + L" &&  pushd \"C:\\Far\\\" && copy a b &&  pause"},
        // A command that is not permitted, or permitted but empty, is left out.
        {false, L"P", false, L"X", core + L" &&  pause"},
        {true, L"", true, L"", core + L" &&  pause"},
    };
    for (const auto& c : cases) {
        PluginEntry entry(zero_guid);
        entry.preinst_permit = c.pre_permit;
        entry.preinst_cmd = c.pre;
        entry.postinst_permit = c.post_permit;
        entry.postinst_cmd = c.post;
        EXPECT_EQ(self_update_command(entry, installed, source), c.expected);
    }
}

// --- run_command ------------------------------------------------------------------

class CommandsAndScript : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testing_paths::make_temp_folder("self update");
        // A failing script would otherwise wait for a key in its own console.
#ifdef _WIN32
        SetEnvironmentVariableW(L"TARVINE_UPDATE_UNATTENDED", L"1");
#endif
    }
    void TearDown() override { install_test::remove_all(root_); }
    std::wstring path(std::wstring relative) const {
        std::replace(relative.begin(), relative.end(), L'/', platform::path_separator());
        return join(root_, relative);
    }
    static bool posix() { return platform::path_separator() == L'/'; }
    // A command that runs for `seconds`, quietly, in either interpreter.
    static std::wstring long_command(int seconds) {
        // exec: no shell stays behind holding the test's output open.
        return posix() ? L"exec sleep " + std::to_wstring(seconds) + L" >/dev/null 2>&1"
                       : L"ping -n " + std::to_wstring(seconds + 1) + L" 127.0.0.1 >nul";
    }
    // Waits (bounded) for a file that a command not waited for writes.
    static bool appears(const std::wstring& file) {
        for (int i = 0; i < 600 && !exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return exists(file);
    }
    // The plug-in's folder with the script beside a module, as the build installs it.
    std::wstring plugin_folder() {
        const std::wstring module = testing_paths::tarvine_module();
        std::wstring built = module.substr(0, module.find_last_of(L"\\/") + 1) + platform::self_update_script_name();
        const std::wstring folder = path(L"plug in");
        std::filesystem::create_directories(install_test::native(folder));
        std::filesystem::copy_file(install_test::native(built),
                                   install_test::native(join(folder, platform::self_update_script_name())));
        return with_separator(folder);
    }

    std::wstring root_;
};

TEST_F(CommandsAndScript, RunsInTheGivenFolderAndWaitsForTheEnd) {
    EXPECT_TRUE(run_command(root_, L"echo ran> \"out file.txt\"", 60000));
    EXPECT_EQ(read_file(path(L"out file.txt")).substr(0, 3), "ran");
    // The exit code is not looked at.
    EXPECT_TRUE(run_command(root_, L"exit 3", 60000));
}

TEST_F(CommandsAndScript, TimeOutZeroDoesNotWait) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(run_command(root_, long_command(20), 0));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    EXPECT_TRUE(run_command(root_, L"exit 1 && echo never> never.txt", 0));
    EXPECT_TRUE(run_command(root_, L"echo later> later.txt", 0));
    EXPECT_TRUE(appears(path(L"later.txt")));
    EXPECT_FALSE(exists(path(L"never.txt")));
}

TEST_F(CommandsAndScript, ACommandStillRunningAfterTheTimeOutFails) {
    EXPECT_FALSE(run_command(root_, long_command(20), 300));
    EXPECT_EQ(platform::last_error(), 258u);  // WAIT_TIMEOUT
}

TEST_F(CommandsAndScript, AMissingFolderFailsToStart) {
    EXPECT_FALSE(run_command(path(L"missing"), L"echo x", 60000));
    EXPECT_NE(platform::last_error(), 0u);
}

// --- The script -----------------------------------------------------------------------

// The composed command line with the script, in the plug-in's folder: the new tree,
// spaces and subfolders included, goes over the installed folder, nothing installed is
// deleted, and the post-install command runs in the installed folder.
TEST_F(CommandsAndScript, ScriptCopiesTheNewTreeOverTheInstalledFolder) {
    const std::wstring plugin = plugin_folder();
    write_file(path(L"far_tarvine/Far Manager/Far.exe"), "new far");
    write_file(path(L"far_tarvine/Far Manager/Plugins/Some Plugin/plug in.dll"), "new plugin");
    write_file(path(L"installed Far/Far.exe"), "old far");
    write_file(path(L"installed Far/Plugins/Some Plugin/plug in.dll"), "old plugin");
    write_file(path(L"installed Far/Far.farconfig"), "mine");

    PluginEntry entry(zero_guid);
    entry.postinst_permit = true;
    entry.postinst_cmd = L"echo done> marker.txt";
    const std::wstring command =
        self_update_command(entry, with_separator(path(L"installed Far")), with_separator(path(L"far_tarvine/Far Manager")));
    // The pause at the end waits for a key that never comes in a console of its own:
    // the copy and the post-install command are what is checked.
    EXPECT_TRUE(run_command(plugin, command, 0));
    ASSERT_TRUE(appears(path(L"installed Far/marker.txt")));
    EXPECT_EQ(read_file(path(L"installed Far/Far.exe")), "new far");
    EXPECT_EQ(read_file(path(L"installed Far/Plugins/Some Plugin/plug in.dll")), "new plugin");
    EXPECT_EQ(read_file(path(L"installed Far/Far.farconfig")), "mine");
    EXPECT_EQ(read_file(path(L"far_tarvine/Far Manager/Far.exe")), "new far");  // the script only copies
}

// A copy that fails ends the script with a non-zero status: the chain stops before
// the post-install command.
TEST_F(CommandsAndScript, FailingCopyStopsTheChain) {
    const std::wstring plugin = plugin_folder();
    write_file(path(L"new tree/Tarvine.dll"), "new");
    write_file(path(L"new tree/sub dir/data.bin"), "new data");
    write_file(path(L"installed/Tarvine.dll"), "old");
    std::filesystem::create_directories(install_test::native(path(L"installed/sub dir/data.bin")));  // a folder in a file's place

    PluginEntry entry(zero_guid);
    const std::wstring good = self_update_command(entry, with_separator(path(L"installed")), with_separator(path(L"new tree")));
    EXPECT_TRUE(run_command(plugin, good.substr(0, good.rfind(L" &&  pause")) + L" || echo failed> failed.txt", 0));
    ASSERT_TRUE(appears(join(plugin, L"failed.txt")));

    const std::wstring missing = self_update_command(entry, with_separator(path(L"installed")), with_separator(path(L"missing")));
    EXPECT_TRUE(run_command(plugin, missing.substr(0, missing.rfind(L" &&  pause")) + L" || echo missing> missing.txt", 0));
    ASSERT_TRUE(appears(join(plugin, L"missing.txt")));
    EXPECT_TRUE(exists(path(L"installed/Tarvine.dll")));
}

// start_self_update runs the command line in the folder of the plug-in's module.
TEST_F(CommandsAndScript, StartSelfUpdateRunsTheScriptBesideTheModule) {
    const std::wstring plugin = plugin_folder();
    write_file(path(L"new/Tarvine.dll"), "new");
    write_file(path(L"installed/Tarvine.dll"), "old");
    const std::wstring module = join(plugin, L"Tarvine.dll");
    const wchar_t* saved = host_api().info.ModuleName;
    host_api().info.ModuleName = module.c_str();

    PluginEntry entry(zero_guid);
    entry.preinst_permit = true;
    entry.preinst_cmd = L"echo pre> pre.txt";
    entry.postinst_permit = true;
    entry.postinst_cmd = L"echo post> post.txt";
    EXPECT_TRUE(start_self_update(entry, with_separator(path(L"installed")), with_separator(path(L"new"))));
    host_api().info.ModuleName = saved;

    ASSERT_TRUE(appears(path(L"installed/post.txt")));
    EXPECT_TRUE(exists(join(plugin, L"pre.txt")));
    EXPECT_EQ(read_file(path(L"installed/Tarvine.dll")), "new");
}

}  // namespace
}  // namespace tarvine
