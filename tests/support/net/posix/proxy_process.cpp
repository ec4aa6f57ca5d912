/*
 * Runs tinyproxy as a child process that requires Basic authentication with the user and password
 * given at construction. start() writes a configuration into a private temporary folder, picks a
 * free loopback port, spawns tinyproxy found through PATH and polls up to 10 seconds until it
 * accepts connections. On failure it keeps the log text in diagnostics(). stop() ends the child,
 * and the destructor also removes the folder.
 */
#include "support/net/proxy_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/net/free_port.h"
#include "support/net/posix/child_process.h"

extern char** environ;

namespace testnet {

struct ProxyProcess::State {
    std::string user, password;
    std::filesystem::path folder;
    std::uint16_t port = 0;
    pid_t pid = -1;
    std::string problem;
};

ProxyProcess::ProxyProcess(std::string user, std::string password) : state_(std::make_unique<State>()) {
    state_->user = std::move(user);
    state_->password = std::move(password);
}

ProxyProcess::~ProxyProcess() {
    stop();
    std::error_code ignored;
    if (!state_->folder.empty()) std::filesystem::remove_all(state_->folder, ignored);
}

bool ProxyProcess::start() {
    State& s = *state_;
    s.folder = make_child_folder("proxy");
    s.port = free_loopback_port();
    if (s.port == 0) {
        s.problem = "no free port";
        return false;
    }
    const auto config = s.folder / "tinyproxy.conf";
    {
        std::ofstream out(config);
        out << "Port " << s.port << "\n"
            << "Listen 127.0.0.1\n"
            << "Allow 127.0.0.1\n"
            << "BasicAuth " << s.user << " " << s.password << "\n"
            << "User nobody\nGroup nogroup\n"
            << "DisableViaHeader Yes\n"
            << "Timeout 30\n"
            << "MaxClients 20\n";
    }
    const std::string log = (s.folder / "tinyproxy.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // stdout and stderr both go to tinyproxy.log, which start() quotes on failure. With -d
    // tinyproxy stays in the foreground, so pid remains the proxy's.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string config_text = config.string();
    char* argv[] = {const_cast<char*>("tinyproxy"), const_cast<char*>("-d"), const_cast<char*>("-c"),
                    const_cast<char*>(config_text.c_str()), nullptr};
    // posix_spawnp searches PATH, so a missing tinyproxy shows up as a spawn failure here.
    const int spawned = posix_spawnp(&s.pid, "tinyproxy", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        s.pid = -1;
        s.problem = "tinyproxy cannot be started (is it installed?)";
        return false;
    }
    // Polls every 20 ms. An early exit of the child resets pid so stop() skips the kill.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (accepts_connections(s.port)) return true;
        if (waitpid(s.pid, nullptr, WNOHANG) == s.pid) {
            s.pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    s.problem = "tinyproxy did not listen on port " + std::to_string(s.port) + ":\n" + text.str();
    stop();
    return false;
}

void ProxyProcess::stop() {
    State& s = *state_;
    // Does nothing when no child is running, so repeated calls are harmless.
    if (s.pid <= 0) return;
    kill(s.pid, SIGTERM);
    // Gives tinyproxy 3 seconds after SIGTERM before SIGKILL.
    if (!reap(s.pid, std::chrono::seconds(3))) {
        kill(s.pid, SIGKILL);
        reap(s.pid, std::chrono::seconds(3));
    }
    s.pid = -1;
}

std::uint16_t ProxyProcess::port() const { return state_->port; }

std::string ProxyProcess::diagnostics() const { return state_->problem; }

}  // namespace testnet
