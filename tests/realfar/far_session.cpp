/*
 * Runs the host under Wine in a detached pane of a tmux server whose socket name is unique to this
 * process and session, and drives it only through tmux commands. `start` writes a launcher script
 * that sets up the environment and starts the host with its profile, plug-in folder and stderr
 * log, opens the pane, then polls the captured screen until the panels' key bar shows. Every wait
 * polls `screen()` every 200 ms and gives up early once the pane is dead. `stop`, also run by the
 * destructor, does nothing unless `start` got as far as opening the pane.
 */
#include "realfar/far_session.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace realfar {

namespace fs = std::filesystem;

// Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
// reopen), so "it's" becomes 'it'\''s' and an empty string becomes ''.
std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Without `output`, all three standard streams go to /dev/null; with it, only stdout is read and
// stderr is dropped. The status comes from `system` or `pclose`, so 0 means success and anything
// else a failure.
int run_command(const std::string& command, std::string* output) {
    if (!output) return std::system(("( " + command + " ) </dev/null >/dev/null 2>&1").c_str());
    // Only native commands are read through a pipe: a Wine program's services would
    // inherit it and keep it open.
    FILE* pipe = popen(("( " + command + " ) </dev/null 2>/dev/null").c_str(), "r");
    // If the pipe cannot be opened, `output` is left as it was.
    if (!pipe) return -1;
    std::array<char, 4096> buffer{};
    output->clear();
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) output->append(buffer.data(), got);
    return pclose(pipe);
}

// Makes the path absolute and normalised before mapping it, so "/tmp/a/../b" becomes "Z:\tmp\b".
std::string windows_path(const fs::path& path) {
    std::string text = "Z:" + fs::absolute(path).lexically_normal().string();
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

FarSession::FarSession(FarOptions options) : options_(std::move(options)) {
    static int sessions = 0;
    // The pid and a per-process counter keep sessions in one process, and in parallel test
    // processes, on separate tmux servers, scripts and logs.
    socket_ = "realfar-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
    fs::create_directories(options_.logs);
    launcher_ = options_.logs / (socket_ + ".sh");
    log_ = options_.logs / (socket_ + ".log");
}

FarSession::~FarSession() { stop(); }

// The command's status is ignored; a failed command yields an empty string.
std::string FarSession::tmux(const std::string& arguments) const {
    std::string output;
    run_command("tmux -L " + socket_ + " " + arguments, &output);
    return output;
}

bool FarSession::start(std::chrono::seconds deadline) {
    fs::create_directories(options_.profile);
    {
        // A launcher script keeps Windows paths and the environment out of tmux's quoting.
        std::ofstream script(launcher_);
        script << "#!/usr/bin/env bash\n";
        script << "export WINEPREFIX=" << shell_quote(options_.wine_prefix.string()) << " WINEDEBUG=-all\n";
        script << "unset DISPLAY WAYLAND_DISPLAY http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy\n";
        // Names are written unquoted, so each must be a valid shell variable name; only values are
        // quoted.
        for (const auto& [name, value] : options_.environment) {
            script << "export " << name << "=" << shell_quote(value) << "\n";
        }
        script << "cd " << shell_quote(options_.start_dir.string()) << "\n";
        // `-p` takes its folder joined to the switch, `-s` as the next argument; the start folder
        // is passed twice, once for each panel, and the host's stderr goes to the log.
        script << "exec wine " << shell_quote((options_.far_dir / "Far.exe").string()) << " -s "
               << shell_quote(windows_path(options_.profile)) << " -p" << shell_quote(windows_path(options_.plugins));
        for (const std::string& argument : options_.far_args) script << " " << shell_quote(argument);
        script << " " << shell_quote(windows_path(options_.start_dir)) << " "
               << shell_quote(windows_path(options_.start_dir)) << " 2>" << shell_quote(log_.string()) << "\n";
    }
    // Adds owner read, write and execute, so tmux can run the script directly.
    fs::permissions(launcher_, fs::perms::owner_all, fs::perm_options::add);
    const std::string size = " -x " + std::to_string(options_.width) + " -y " + std::to_string(options_.height);
    // `-f /dev/null` keeps any user tmux configuration out; `-x`/`-y` fix the pane size that the
    // screen checks see.
    if (run_command("tmux -L " + socket_ + " -f /dev/null new-session -d -s far" + size + " " +
                    shell_quote(launcher_.string())) != 0) {
        problem_ = "tmux could not start the host";
        return false;
    }
    running_ = true;
    // Keeps the pane after the host exits, so `exited()` and `exit_status()` can still read its
    // dead flag and status.
    tmux("set-option -t far remain-on-exit on");
    if (!wait_for_panels(deadline)) {
        problem_ = exited() ? "the host exited during start-up (status " + std::to_string(exit_status()) + ")"
                            : "the host did not show its panels in time";
        return false;
    }
    return true;
}

void FarSession::stop() {
    if (!running_) return;
    running_ = false;
    tmux("kill-server");
    // Kills the prefix's remaining Wine processes, then waits at most 30 s for its server to end.
    run_command("WINEPREFIX=" + shell_quote(options_.wine_prefix.string()) + " wineserver -k");
    // Every Wine process of the prefix is gone once its server has ended.
    run_command("WINEPREFIX=" + shell_quote(options_.wine_prefix.string()) + " timeout 30 wineserver -w");
}

void FarSession::keys(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        tmux("send-keys -t far " + shell_quote(name));
        // The host reads the console in its own time; keys sent in one burst can
        // overtake a window that is still opening.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
}

void FarSession::type(const std::string& text) {
    tmux("send-keys -t far -l " + shell_quote(text));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

std::string FarSession::screen() const { return tmux("capture-pane -p -t far"); }

std::string FarSession::coloured_screen() const { return tmux("capture-pane -p -e -t far"); }

// After the deadline or an exit the screen is checked once more, so a screen that became ready at
// the last moment still counts; a zero deadline therefore checks twice.
bool FarSession::wait_until(const std::function<bool(const std::string&)>& ready,
                            std::chrono::seconds deadline) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (ready(screen())) return true;
        if (std::chrono::steady_clock::now() > end || exited()) return ready(screen());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

bool FarSession::wait_for_text(const std::string& text, std::chrono::seconds deadline) const {
    return wait_until([&](const std::string& shown) { return shown.find(text) != std::string::npos; }, deadline);
}

bool FarSession::wait_without_text(const std::string& text, std::chrono::seconds deadline) const {
    return wait_until([&](const std::string& shown) { return shown.find(text) == std::string::npos; }, deadline);
}

// Takes the last non-blank line and needs its first two words to start with "1" and "2" and be
// longer than one character: "1Help 2UserMn" passes, while a menu's blank "1        2" fails
// because "1" alone is too short.
bool FarSession::wait_for_panels(std::chrono::seconds deadline) const {
    // The key bar "1Help 2UserMn 3View ..." (in any language) on the last line; while
    // a menu is open its labels are blank ("1        2 ...").
    return wait_until(
        [](const std::string& shown) {
            std::istringstream lines(shown);
            std::string line;
            std::string last;
            while (std::getline(lines, line)) {
                if (line.find_first_not_of(' ') != std::string::npos) last = line;
            }
            std::istringstream words(last);
            std::string first;
            std::string second;
            words >> first >> second;
            if (first.size() <= 1 || first[0] != '1' || second.size() <= 1 || second[0] != '2') return false;
            // Dialogs keep the panels' key bar: no box may stand over the panels (a
            // double-line top-left corner below the panels' own top line).
            const auto first_line_end = shown.find('\n');
            return first_line_end != std::string::npos && shown.find("\u2554", first_line_end) == std::string::npos;
        },
        deadline);
}

bool FarSession::exited() const {
    if (!running_) return true;
    const std::string dead = tmux("display-message -p -t far '#{pane_dead}'");
    // tmux prints "1" for a dead pane.
    return dead.rfind("1", 0) == 0;
}

int FarSession::exit_status() const {
    const std::string status = tmux("display-message -p -t far '#{pane_dead_status}'");
    // Empty output, as when tmux fails, gives -1.
    return status.empty() ? -1 : std::atoi(status.c_str());
}

// The same deadline is used for the question and again for the exit, so a quit can take up to
// twice as long.
bool FarSession::quit(std::chrono::seconds deadline) {
    key("F10");
    // The question "Do you want to quit Far?" (its own words in any language): a box
    // with the Yes button as default.
    if (!wait_until([](const std::string& shown) { return shown.find("{ ") != std::string::npos; }, deadline)) {
        problem_ = "no quit question";
        return false;
    }
    key("Enter");
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!exited()) {
        if (std::chrono::steady_clock::now() > end) {
            problem_ = "the host did not exit in time";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (exit_status() != 0) {
        problem_ = "the host exited with status " + std::to_string(exit_status());
        return false;
    }
    return true;
}

std::string FarSession::problem() const { return problem_; }

// Each subfolder's bug_report.txt is converted from UTF-16, its carriage returns are stripped and
// its first 40 lines are kept. A copy goes into the logs folder; filesystem errors, including a
// missing CrashLogs folder, only shorten the result.
std::string FarSession::crash_reports() const {
    std::string reports;
    const fs::path crash_logs = options_.profile / "CrashLogs";
    std::error_code error;
    if (!fs::is_directory(crash_logs, error)) return reports;
    for (const auto& folder : fs::directory_iterator(crash_logs, error)) {
        const fs::path report = folder.path() / "bug_report.txt";
        if (!fs::exists(report, error)) continue;
        std::string text;
        run_command("iconv -f UTF-16 -t UTF-8 " + shell_quote(report.string()) + " | tr -d '\\r' | head -40", &text);
        reports += "crash report " + report.string() + ":\n" + text + "\n";
        fs::copy_file(report, options_.logs / (socket_ + "-" + folder.path().filename().string() + ".txt"),
                      fs::copy_options::overwrite_existing, error);
    }
    return reports;
}

// The problem line appears only when a reason was recorded.
std::string FarSession::diagnostics() const {
    std::string text = problem_.empty() ? std::string() : "problem: " + problem_ + "\n";
    text += "last screen:\n" + screen();
    text += crash_reports();
    text += "Wine log: " + log_.string() + "\n";
    return text;
}

}  // namespace realfar
