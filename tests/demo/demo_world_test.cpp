// The demonstration without a terminal: tools/demo-world.sh lays a world out in a
// temporary folder, demo-server serves it on loopback, and the world's own Tarvine,
// loaded by the stand-in host beside the world's plug-ins, is opened as the user opens
// it, with the environment pointing its official sources at the server: Enter checks,
// Enter installs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo_plugins.h"
#include "install/work_folder.h"
#include "platform/native_path.h"
#include "platform/utf8.h"
#include "scripted_frontend.h"
#include "stand_in_host.h"
#include "support/core_in_host.h"
#include "support/test_paths.h"
#include "ui/list_lines.h"

namespace {

namespace fs = std::filesystem;
namespace item = tarvine::update_dialog_item;

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// demo-server as a child process, its output in a log file.
class DemoServer {
public:
    DemoServer(const fs::path& archives, const fs::path& port_file, const fs::path& log)
        : port_file_(port_file), log_(log) {
        pid_ = fork();
        if (pid_ == 0) {
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            execl(DEMO_SERVER, DEMO_SERVER, archives.c_str(), port_file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~DemoServer() {
        if (pid_ > 0) stop();
    }

    // The port once the server has written it; 0 when it never did.
    int port() const {
        for (int i = 0; i < 300; ++i) {
            const std::string text = read_text(port_file_);
            if (!text.empty()) return std::atoi(text.c_str());
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 0;
    }

    // Ends it with SIGTERM; its exit status, or -1 when it did not end within 30 s.
    int stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 300; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
    }

    std::string log() const { return read_text(log_); }

private:
    pid_t pid_ = -1;
    fs::path port_file_;
    fs::path log_;
};

std::vector<std::wstring> list_lines(const farhost::UserView& view) {
    std::vector<std::wstring> lines;
    for (const auto& line : view.item(item::list).lines) lines.push_back(line.text);
    return lines;
}

std::vector<bool> marks(const farhost::UserView& view) {
    std::vector<bool> marked;
    for (const auto& line : view.item(item::list).lines) marked.push_back((line.flags & far::LIF_CHECKED) != 0);
    return marked;
}

// The line of the entry titled `title` (lines begin with the title).
std::wstring line_of(const std::vector<std::wstring>& lines, const std::wstring& title) {
    for (const std::wstring& line : lines)
        if (line.rfind(title + L" ", 0) == 0) return line;
    return L"<no line for " + title + L">";
}

std::string narrow(const std::wstring& text) { return platform::to_utf8(text); }

class DemoWorld : public testing::Test {
protected:
    void TearDown() override {
        for (const demo::DemoPlugin& plugin : demo::demo_plugins) {
            std::wstring ignored;
            const std::wstring work = tarvine::work_folder_path(plugin.title, ignored);
            if (!work.empty()) fs::remove_all(platform::to_native_path(work), ignore_);
        }
        fs::remove_all(folder_, ignore_);
        unsetenv("TARVINE_CATALOGUE_URL");
        unsetenv("TARVINE_HOST_PAGE_URL");
    }

    fs::path folder_ = platform::to_native_path(testing_paths::make_temp_folder(testing_host::unique_tag("demo")));
    std::error_code ignore_;
};

TEST_F(DemoWorld, TheCheckFindsTheThreeUpdatesWarnsOnceAndTheInstallBringsThem) {
    const fs::path world = folder_ / "world";
    DemoServer server(world / "archives", folder_ / "server.port", folder_ / "server.log");
    const int port = server.port();
    ASSERT_GT(port, 0) << server.log();
    const std::string command = "bash '" DEMO_WORLD_SCRIPT "' '" DEMO_BUILD_DIR "' '" + world.string() + "' " +
                                std::to_string(port);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::string site = "http://127.0.0.1:" + std::to_string(port);
    setenv("TARVINE_CATALOGUE_URL", site.c_str(), 1);
    setenv("TARVINE_HOST_PAGE_URL", (site + "/download.php?p=64").c_str(), 1);
    const fs::path plugins = world / "host" / "Plugins";

    farhost::ScriptedFrontend user;
    std::vector<std::wstring> before, after;
    std::vector<bool> marked_before, marked_after;
    std::wstring screen_before, screen_after;
    user.then([&](const farhost::UserView& view) {
            before = list_lines(view);
            marked_before = marks(view);
            screen_before = view.screen().text();
        })
        .enter()    // check
        .answer(0)  // the one failed check's warning
        .then([&](const farhost::UserView& view) {
            after = list_lines(view);
            marked_after = marks(view);
            screen_after = view.screen().text();
        })
        .enter()     // install
        .answer(0);  // the summary
    {
        testing_host::ScopedConfigFolder config(platform::from_native_path(folder_ / "config"));
        farhost::HostOptions options;
        options.profile_folder = platform::from_native_path(world / "profile");
        options.language = L"English";
        farhost::StandInHost host(user, options);
        farhost::Plugin* tarvine = host.load_plugin(platform::from_native_path(plugins / "Tarvine" / "Tarvine.so"));
        ASSERT_NE(tarvine, nullptr) << narrow(host.load_error());
        for (const demo::DemoPlugin& plugin : demo::demo_plugins) {
            const fs::path module = plugins / plugin.module / (std::string(plugin.module) + ".so");
            ASSERT_NE(host.load_plugin(platform::from_native_path(module)), nullptr) << narrow(host.load_error());
        }
        EXPECT_EQ(host.open_plugin(*tarvine), nullptr);

        // What the host reports after the install: the new versions, loaded.
        const unsigned expected_major[] = {1, 1, 2}, expected_minor[] = {1, 1, 0};
        for (std::size_t i = 0; i < 3; ++i) {
            const farhost::Plugin* plugin = host.plugins().find(demo::demo_plugins[i].guid);
            ASSERT_NE(plugin, nullptr);
            EXPECT_TRUE(plugin->loaded) << narrow(plugin->title);
            EXPECT_EQ(plugin->global_info.Version.Major, expected_major[i]) << narrow(plugin->title);
            EXPECT_EQ(plugin->global_info.Version.Minor, expected_minor[i]) << narrow(plugin->title);
        }
        EXPECT_TRUE(host.violations().empty());
    }
    std::cout << "Before the check:\n" << narrow(screen_before) << "\nAfter the check:\n" << narrow(screen_after) << "\n";

    // Before: everything listed with its installed version, everything marked.
    ASSERT_EQ(before.size(), 5u);
    EXPECT_EQ(before[0].rfind(L"Far Manager ", 0), 0u);
    for (const demo::DemoPlugin& plugin : demo::demo_plugins)
        EXPECT_NE(line_of(before, plugin.title).find(L" 1.0 "), std::wstring::npos) << narrow(line_of(before, plugin.title));
    EXPECT_EQ(marked_before, std::vector<bool>(5, true));
    // After: the three demo plug-ins show their new versions and stay marked; the host
    // (its release is the installed build) and Tarvine (its check failed) are not.
    ASSERT_EQ(after.size(), 5u);
    for (const auto& [title, version] : {std::pair{L"Word Count", L"\x1A 1.1"}, std::pair{L"Colour Picker", L"\x1A 1.1"},
                                        std::pair{L"Tea Timer", L"\x1A 2.0"}}) {
        EXPECT_NE(line_of(after, title).find(version), std::wstring::npos) << narrow(line_of(after, title));
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        const bool update = after[i].rfind(L"Far Manager ", 0) != 0 && after[i].rfind(L"Tarvine ", 0) != 0;
        EXPECT_EQ(marked_after[i], update) << narrow(after[i]);
    }

    // One warning, for Tarvine's own catalogue answer (the check's warning names neither
    // the entry nor the cause: its line in the list stays without a version); then the
    // summary of three installs.
    const auto messages = user.messages();
    std::vector<farhost::HostMessage> asked;
    for (const auto& record : messages)
        if (!record.box.buttons.empty()) asked.push_back(record.box);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].warning());
    EXPECT_EQ(asked[0].lines, std::vector<std::wstring>{L"A check for updates failed."});
    EXPECT_NE(line_of(after, L"Tarvine").find(L"n/a"), std::wstring::npos);
    EXPECT_EQ(asked[1].lines, std::vector<std::wstring>{L"Installed 3 of 3 updates."});
    EXPECT_TRUE(user.misfits().empty());
    EXPECT_EQ(user.steps_left(), 0u);

    // The files came from the archives: the 7z's subfolder is installed flat, and Tea
    // Timer's archive passed its pin.
    EXPECT_EQ(read_text(plugins / "ColourPicker" / "readme.txt"), "Colour Picker 1.1: a darker palette.\n");
    EXPECT_TRUE(fs::exists(plugins / "ColourPicker" / "lang" / "en.txt"));
    EXPECT_EQ(read_text(plugins / "TeaTimer" / "readme.txt"), "Tea Timer 2.0: green tea and black tea.\n");
    EXPECT_EQ(read_text(plugins / "WordCount" / "readme.txt"), "Word Count 1.1: counts words in selections too.\n");

    EXPECT_EQ(server.stop(), 0);
    const std::string log = server.log();
    for (const char* line : {"302 /download.php?fid=102\n", "200 /mirror/ColourPicker-1.1.7z\n",
                             "200 /download.php?p=64\n", "503 /command.php?command=", "200 /teatimer/TeaTimer-2.0.zip\n", "stopped by signal 15\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " not in\n" << log;
}

}  // namespace
