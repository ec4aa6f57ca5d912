/*
 * Prepares and tears down the real host for each test: paths come from the build configuration
 * unless the environment overrides them, the host archive is unpacked and its Wine prefix made
 * once per test program under a file lock, and each test gets an empty run folder with a plug-in
 * layout and a profile. SetUp must run before start_host, which builds the FarSession in far_ on
 * those folders; tests then drive far_ and call quit_host, and TearDown prints diagnostics on
 * failure and undoes any 7-Zip install. The other helpers run shell commands under that prefix or
 * read files and screens.
 */
#include "realfar/real_host_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace realfar {

namespace fs = std::filesystem;

namespace {

// Where things are: set when the tests are configured, overridable by the environment.
fs::path setting(const char* variable, const char* configured) {
    // An unset or empty variable falls back to the configured value, so TARVINE_REALFAR_WORK set
    // to an empty string still gives REALFAR_WORK_DIR.
    const char* value = std::getenv(variable);
    return fs::path(value && *value ? value : configured);
}

fs::path host_archive_dir() { return setting("TARVINE_REALFAR_HOST", REALFAR_HOST_DIR); }
fs::path work_dir() { return setting("TARVINE_REALFAR_WORK", REALFAR_WORK_DIR); }
fs::path windows_build_dir() { return setting("TARVINE_WINDOWS_BUILD", WINDOWS_BUILD_DIR); }
fs::path seven_zip_dll() { return setting("TARVINE_7Z_DLL", SEVEN_ZIP_DLL); }

// Suite and test name joined by a dot, so each test gets a run folder of its own.
std::string test_name() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

void copy_into(const fs::path& file, const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing);
}

}  // namespace

// Unpacks the host only when Far.exe is missing and builds the prefix only when its system.reg is
// missing, so later runs reuse both; `why` is filled only on failure.
bool RealHostTest::prepare_host(std::string& why) {
    const fs::path work = work_dir();
    fs::create_directories(work);
    const fs::path far_dir = work / "far-bin";
    const fs::path prefix = work / "prefix";
    // One preparation at a time: another test program may be doing the same.
    std::string script = "set -e\n";
    script += "if [ ! -f " + shell_quote((far_dir / "Far.exe").string()) + " ]; then tar -xJf " +
              shell_quote((host_archive_dir() / "far-bin.tar.xz").string()) + " -C " + shell_quote(work.string()) +
              "; fi\n";
    // Wine runs without debug output and without a graphical display.
    script += "export WINEPREFIX=" + shell_quote(prefix.string()) + " WINEDEBUG=-all\nunset DISPLAY WAYLAND_DISPLAY\n";
    script += "if [ ! -f " + shell_quote((prefix / "system.reg").string()) + " ]; then\n";
    // wineserver -w waits until the server has ended, so the new prefix is written out before the
    // registry change runs.
    script += "  wineboot -i; wineserver -w\n";
    // A crash must end the process with a status instead of waiting in a debugger.
    script += "  wine reg add 'HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug' /v Debugger /d '' /f\n";
    script += "  wineserver -w\nfi\n";
    const fs::path script_file = work / "prepare.sh";
    // The temporary stream closes at the end of the statement, so the script is complete before
    // bash reads it.
    std::ofstream(script_file) << script;
    // flock on one lock file serialises preparation across test programs, timeout bounds it at 600
    // seconds, and any non-zero status, a timeout included, counts as failure.
    if (run_command("flock " + shell_quote((work / "prepare.lock").string()) + " timeout 600 bash " +
                    shell_quote(script_file.string())) != 0) {
        why = "could not unpack the host or make its Wine prefix (" + script_file.string() + ")";
        return false;
    }
    return true;
}

// Each missing prerequisite skips the test instead of failing it; GTEST_SKIP returns from SetUp.
void RealHostTest::SetUp() {
    if (!fs::exists(host_archive_dir() / "far-bin.tar.xz")) {
        GTEST_SKIP() << "no real host at " << host_archive_dir()
                     << " (set TARVINE_REALFAR_HOST to the folder holding far-bin.tar.xz)";
    }
    windows_build_ = windows_build_dir();
    const fs::path plugin_build = windows_build_ / "plugin";
    if (!fs::exists(plugin_build / "Tarvine.dll") ||
        !fs::exists(windows_build_ / "test-plugins" / "sample_update_v1" / "sample_update_v1.dll")) {
        GTEST_SKIP() << "no Windows build at " << windows_build_
                     << " (build Tarvine, sample_update_v1 and sample_update_v2 there, or set TARVINE_WINDOWS_BUILD)";
    }
    if (!fs::exists(seven_zip_dll())) GTEST_SKIP() << "no 7z.dll at " << seven_zip_dll();
    if (run_command("command -v tmux && command -v wine && command -v 7zz") != 0) {
        GTEST_SKIP() << "tmux, wine or 7zz is missing";
    }
    // Preparation runs once per test program; prepared is set only after success, so a failed
    // preparation is tried again by the next test.
    static bool prepared = false;
    if (!prepared) {
        std::string why;
        ASSERT_TRUE(prepare_host(why)) << why;
        prepared = true;
    }

    // The 7-Zip library beside Far.exe unless a test places it otherwise: the standard
    // library search finds it there by name.
    std::error_code error;
    // Puts the library back for every test, since install_7zip_like_its_setup removes it;
    // update_existing copies only when the destination is missing or older, and the error code
    // keeps a failure from throwing.
    fs::copy_file(seven_zip_dll(), work_dir() / "far-bin" / "7z.dll", fs::copy_options::update_existing, error);

    run_dir_ = work_dir() / "runs" / test_name();
    // Clearing the run folder keeps one run's profile and plug-ins from reaching the next.
    fs::remove_all(run_dir_);
    plugins_ = run_dir_ / "plugins";
    profile_ = run_dir_ / "profile";
    // As a user has it: Tarvine in its own folder with its language files and script,
    // and another plug-in in a folder of its own.
    for (const char* file : {"Tarvine.dll", "TarvineEng.lng", "TarvineRus.lng", "update.cmd"}) {
        copy_into(plugin_build / file, plugins_ / "Tarvine");
    }
    fs::create_directories(plugins_ / "Updatable");
    // The 1.x module is installed under the name Updatable.dll that updatable_module() returns.
    fs::copy_file(windows_build_ / "test-plugins" / "sample_update_v1" / "sample_update_v1.dll", updatable_module());
    fs::create_directories(profile_);
}

void RealHostTest::TearDown() {
    // Diagnostics are printed before far_.reset() ends the session.
    if (far_ && HasFailure()) std::cout << far_->diagnostics() << std::flush;
    far_.reset();
    // The copy beside Far.exe needs no undoing here: the next SetUp copies it back.
    if (seven_zip_installed_) {
        // The prefix serves the next tests: 7-Zip leaves again.
        run_command("WINEPREFIX=" + shell_quote((work_dir() / "prefix").string()) +
                    " WINEDEBUG=-all timeout 120 wine reg delete 'HKCU\\Software\\7-Zip' /f; WINEPREFIX=" +
                    shell_quote((work_dir() / "prefix").string()) + " timeout 60 wineserver -w");
        std::error_code error;
        fs::remove_all(work_dir() / "prefix" / "drive_c" / "Program Files" / "7-Zip", error);
    }
}

void RealHostTest::start_host(std::vector<std::pair<std::string, std::string>> environment,
                              std::vector<std::string> far_args) {
    FarOptions options;
    options.far_dir = work_dir() / "far-bin";
    options.wine_prefix = work_dir() / "prefix";
    options.plugins = plugins_;
    options.profile = profile_;
    options.start_dir = run_dir_;
    options.logs = run_dir_ / "logs";
    options.far_args = std::move(far_args);
    // Unless a test wants it, the background check waits longer than any session lasts.
    bool delay_given = false;
    // Any entry naming the variable counts, wherever it stands, so a test's own delay replaces the
    // default of 3600000 ms, one hour.
    for (const auto& variable : environment) delay_given |= variable.first == "TARVINE_NOTIFIER_DELAY_MS";
    if (!delay_given) environment.emplace_back("TARVINE_NOTIFIER_DELAY_MS", "3600000");
    options.environment = std::move(environment);
    far_ = std::make_unique<FarSession>(std::move(options));
    ASSERT_TRUE(far_->start()) << far_->diagnostics();
}

void RealHostTest::quit_host() {
    ASSERT_TRUE(far_->quit()) << far_->diagnostics();
    EXPECT_EQ(far_->crash_reports(), "");
}

// Each call opens a new SettingsDb on PluginsData/<tarvine_guid>.db under the test's profile.
std::unique_ptr<SettingsDb> RealHostTest::settings(bool create) const {
    return std::make_unique<SettingsDb>(profile_ / "PluginsData" / (std::string(tarvine_guid) + ".db"), tarvine_guid,
                                        create);
}

void RealHostTest::write_local_catalogue(const std::string& xml) const {
    std::ofstream(plugins_ / "Tarvine" / "Tarvine.xml", std::ios::binary) << xml;
}

fs::path RealHostTest::updatable_v2_module() const {
    return windows_build_ / "test-plugins" / "sample_update_v2" / "sample_update_v2.dll";
}

std::string RealHostTest::updatable_v2_zip() const {
    const fs::path folder = run_dir_ / "archive";
    fs::create_directories(folder);
    fs::copy_file(updatable_v2_module(), folder / "Updatable.dll", fs::copy_options::overwrite_existing);
    const fs::path zip = run_dir_ / "Updatable-2.0.zip";
    // Zipping from inside the folder puts Updatable.dll at the archive's top with no folder path;
    // -bd and -bso0 silence progress and standard output.
    run_command("cd " + shell_quote(folder.string()) + " && 7zz a -bd -bso0 " + shell_quote(zip.string()) +
                " Updatable.dll");
    std::ifstream in(zip, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool RealHostTest::hold_file(const fs::path& file, const fs::path& release, Sharing sharing) {
    const fs::path helper = windows_build_ / "test-tools" / "hold_file.exe";
    if (!fs::exists(helper)) return false;
    // Under the host's Wine server, in the background, its output away from any pipe.
    run_command("WINEPREFIX=" + shell_quote((work_dir() / "prefix").string()) + " WINEDEBUG=-all nohup wine " +
                shell_quote(helper.string()) + " " + shell_quote(windows_path(file)) + " " +
                shell_quote(windows_path(release)) + (sharing == Sharing::read ? " read" : "") + " >/dev/null 2>&1 &");
    // The helper shows that it holds the file by creating release plus .held; the loop polls every
    // 100 ms at most 600 times, so up to 60 seconds.
    const fs::path held = release.string() + ".held";
    for (int i = 0; i < 600 && !fs::exists(held); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return fs::exists(held);
}

bool RealHostTest::install_7zip_like_its_setup() {
    // Its setup puts the library in its program folder and names that folder, with a
    // trailing backslash, in HKCU\Software\7-Zip, value Path.
    const fs::path program = work_dir() / "prefix" / "drive_c" / "Program Files" / "7-Zip";
    fs::create_directories(program);
    std::error_code error;
    fs::copy_file(seven_zip_dll(), program / "7z.dll", fs::copy_options::update_existing, error);
    fs::remove(work_dir() / "far-bin" / "7z.dll", error);
    // The flag is set before the registry command so TearDown undoes the install even when that
    // command fails.
    seven_zip_installed_ = true;
    // True only when both the registry change and the wait for the server succeed.
    return run_command("WINEPREFIX=" + shell_quote((work_dir() / "prefix").string()) +
                       " WINEDEBUG=-all timeout 120 wine reg add 'HKCU\\Software\\7-Zip' /v Path /d "
                       "'C:\\Program Files\\7-Zip\\' /f && WINEPREFIX=" +
                       shell_quote((work_dir() / "prefix").string()) + " timeout 60 wineserver -w") == 0;
}

bool RealHostTest::console_key(int virtual_key, wchar_t character) {
    const fs::path helper = windows_build_ / "test-tools" / "console_key.exe";
    if (!fs::exists(helper)) return false;
    return run_command("WINEPREFIX=" + shell_quote((work_dir() / "prefix").string()) + " WINEDEBUG=-all timeout 60 wine " +
                       shell_quote(helper.string()) + " " + std::to_string(virtual_key) + " " +
                       std::to_string(static_cast<unsigned>(character))) == 0;
}

bool RealHostTest::let_go(const fs::path& release) {
    // Creating the release file tells the helper to close; then up to 60 seconds are given for the
    // .held marker to go.
    std::ofstream(release).put('\n');
    const fs::path held = release.string() + ".held";
    for (int i = 0; i < 600 && fs::exists(held); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !fs::exists(held);
}

std::string RealHostTest::line_with(const std::string& screen, const std::string& text) {
    std::istringstream lines(screen);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(text) != std::string::npos) return line;
    }
    return {};
}

bool RealHostTest::box_over_panels(const std::string& screen) {
    const auto first_line_end = screen.find('\n');
    // The search starts after the first line so the panels' own top frame is not counted; a screen
    // without a newline gives false.
    return first_line_end != std::string::npos && screen.find("╔", first_line_end) != std::string::npos;
}

}  // namespace realfar
