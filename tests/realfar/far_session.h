// One run of the real Far Manager 3 under Wine, headless, in a pane of a private tmux
// server: started with plug-ins loaded only from one folder and its own profile, driven
// by keys and read back as screen text. Every wait has a deadline and polls the screen,
// so a loaded machine only makes a run slower, never wrong.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace realfar {

struct FarOptions {
    std::filesystem::path far_dir;      // holds Far.exe
    std::filesystem::path wine_prefix;  // the host's own prefix
    std::filesystem::path plugins;      // -p: the only plug-in folder
    std::filesystem::path profile;      // -s: settings and crash reports
    std::filesystem::path start_dir;    // both panels' folder
    std::filesystem::path logs;         // Wine's stderr and copies of crash reports
    std::vector<std::string> far_args;  // more host switches
    std::vector<std::pair<std::string, std::string>> environment;
    int width = 120;
    int height = 40;
};

// "Z:" + the path with backslashes: how programs under Wine see a Linux path.
std::string windows_path(const std::filesystem::path& path);

class FarSession {
public:
    explicit FarSession(FarOptions options);
    ~FarSession();  // ends the pane, the tmux server and the prefix's wineserver
    FarSession(const FarSession&) = delete;
    FarSession& operator=(const FarSession&) = delete;

    // Starts the host and waits for its key bar. False (with the reason in `problem()`)
    // when it did not come up in time.
    bool start(std::chrono::seconds deadline = std::chrono::seconds(120));

    // tmux key names ("F11", "Enter", "Escape", "Down", "Space", "IC", "KP*", "S-F9"...).
    void keys(const std::vector<std::string>& names);
    void key(const std::string& name) { keys({name}); }
    // Text typed literally.
    void type(const std::string& text);

    // The screen as text, or with colour escapes.
    std::string screen() const;
    std::string coloured_screen() const;

    // Polls until the screen satisfies `ready` or the deadline passes.
    bool wait_until(const std::function<bool(const std::string&)>& ready,
                    std::chrono::seconds deadline = std::chrono::seconds(60)) const;
    bool wait_for_text(const std::string& text, std::chrono::seconds deadline = std::chrono::seconds(60)) const;
    bool wait_without_text(const std::string& text,
                           std::chrono::seconds deadline = std::chrono::seconds(60)) const;
    // Waits for the host idle at its panels: their key bar, and no box over them.
    bool wait_for_panels(std::chrono::seconds deadline = std::chrono::seconds(60)) const;

    // F10, the quit question answered with Enter, and the process gone with status 0.
    bool quit(std::chrono::seconds deadline = std::chrono::seconds(90));
    bool exited() const;
    int exit_status() const;

    // What a failing test prints: the reason, the last screen and any crash report.
    std::string problem() const;
    std::string diagnostics() const;
    // Crash reports the host wrote into the profile (their heads, as UTF-8).
    std::string crash_reports() const;

private:
    std::string tmux(const std::string& arguments) const;  // output of one tmux command
    void stop();

    FarOptions options_;
    std::string socket_;
    std::filesystem::path launcher_;
    std::filesystem::path log_;
    bool running_ = false;
    std::string problem_;
};

// Runs a shell command, returning its exit status; output goes to `output` when given.
int run_command(const std::string& command, std::string* output = nullptr);
std::string shell_quote(const std::string& text);

}  // namespace realfar
