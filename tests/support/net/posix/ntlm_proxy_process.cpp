/*
 * Runs squid as a child process from a configuration written into a private temporary folder. NTLM
 * authentication goes through the NTLM_HELPER_TAP program, which wraps the fake helper and appends
 * to handshake.txt in that folder. start() checks the programs, picks a port, writes the
 * configuration, spawns squid and polls until the port accepts connections. handshake() and
 * requests() then read the files squid and the tap write there. stop() ends the child, and the
 * destructor also removes the folder.
 */
#include "support/net/ntlm_proxy_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/net/free_port.h"
#include "support/net/posix/child_process.h"

extern char** environ;

namespace testnet {

namespace {

constexpr const char* squid_program = "/usr/sbin/squid";
constexpr const char* fake_helper = "/usr/lib/squid/ntlm_fake_auth";

// A missing file gives an empty list, and blank lines are dropped, so every returned line has a
// first character.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

// pid is -1 whenever no child is running; problem holds start()'s reason for failing.
struct NtlmProxyProcess::State {
    std::filesystem::path folder;
    std::uint16_t port = 0;
    pid_t pid = -1;
    std::string problem;
};

NtlmProxyProcess::NtlmProxyProcess() : state_(std::make_unique<State>()) {}

NtlmProxyProcess::~NtlmProxyProcess() {
    stop();
    std::error_code ignored;
    if (!state_->folder.empty()) std::filesystem::remove_all(state_->folder, ignored);
}

bool NtlmProxyProcess::start() {
    State& s = *state_;
    // Both programs must be executable before any folder or port is set up.
    if (access(squid_program, X_OK) != 0 || access(fake_helper, X_OK) != 0) {
        s.problem = "squid or its ntlm_fake_auth helper is not installed";
        return false;
    }
    s.folder = make_child_folder("squid");
    // Started as root, squid runs as its own user, which writes the logs here.
    std::filesystem::permissions(s.folder, std::filesystem::perms::all);
    // A port of 0 means the probe socket could not be bound.
    s.port = free_loopback_port();
    if (s.port == 0) {
        s.problem = "no free port";
        return false;
    }
    const std::string folder = s.folder.string();
    const auto config = s.folder / "squid.conf";
    {
        // The tarvine log format writes "method URL status" per request, which is what requests()
        // reads. Only requests that pass NTLM authentication are allowed, and nothing is cached.
        std::ofstream out(config);
        out << "http_port 127.0.0.1:" << s.port << "\n"
            << "pid_filename " << folder << "/squid.pid\n"
            << "cache_log " << folder << "/cache.log\n"
            << "logformat tarvine %rm %ru %>Hs\n"
            << "access_log stdio:" << folder << "/access.log tarvine\n"
            << "coredump_dir " << folder << "\n"
            << "cache deny all\n"
            << "pinger_enable off\n"
            << "shutdown_lifetime 0 seconds\n"
            << "visible_hostname tarvine-test\n"
            << "auth_param ntlm program " << NTLM_HELPER_TAP << " " << folder << "/handshake.txt " << fake_helper
            << "\n"
            << "auth_param ntlm children 2 startup=1 idle=1\n"
            << "auth_param ntlm keep_alive on\n"
            << "acl authenticated proxy_auth REQUIRED\n"
            << "http_access allow authenticated\n"
            << "http_access deny all\n";
    }
    const std::string output = (s.folder / "squid.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin comes from /dev/null. stdout goes to squid.out, and stderr duplicates it, so start()
    // can quote squid's output if it fails.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string config_text = config.string();
    // -N: in the foreground, no daemon and no service of the system's.
    char* argv[] = {const_cast<char*>("squid"), const_cast<char*>("-N"), const_cast<char*>("-f"),
                    const_cast<char*>(config_text.c_str()), nullptr};
    // posix_spawn with the absolute path, not a PATH search.
    const int spawned = posix_spawn(&s.pid, squid_program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        s.pid = -1;
        s.problem = "squid cannot be started";
        return false;
    }
    // Polls every 20 ms for up to 20 seconds. If the child exits early, pid is reset so stop()
    // does not signal a reaped process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (accepts_connections(s.port)) return true;
        if (waitpid(s.pid, nullptr, WNOHANG) == s.pid) {
            s.pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::stringstream text;
    // Both files are copied into the message whether or not squid still runs.
    for (const char* name : {"squid.out", "cache.log"}) text << std::ifstream(s.folder / name).rdbuf();
    s.problem = "squid did not listen on port " + std::to_string(s.port) + ":\n" + text.str();
    // Ends a squid that is still running but never listened.
    stop();
    return false;
}

void NtlmProxyProcess::stop() {
    State& s = *state_;
    // Does nothing when no child is running, so calling it again, as the destructor does, is
    // harmless.
    if (s.pid <= 0) return;
    kill(s.pid, SIGTERM);
    // Gives squid 5 seconds to end after SIGTERM, then SIGKILL and 3 more seconds.
    if (!reap(s.pid, std::chrono::seconds(5))) {
        kill(s.pid, SIGKILL);
        reap(s.pid, std::chrono::seconds(3));
    }
    s.pid = -1;
}

std::uint16_t NtlmProxyProcess::port() const { return state_->port; }

std::string NtlmProxyProcess::diagnostics() const { return state_->problem; }

std::vector<std::string> NtlmProxyProcess::handshake() const { return lines_of(state_->folder / "handshake.txt"); }

std::vector<std::string> NtlmProxyProcess::requests(std::size_t at_least) const {
    const auto read = [&] {
        std::vector<std::string> lines = lines_of(state_->folder / "access.log");
        // Connections closed before a request (start()'s probe) are logged without a method.
        lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& line) { return line[0] == '-'; }),
                    lines.end());
        return lines;
    };
    // Re-reads every 20 ms for up to 5 seconds and then returns what it has, which may be fewer
    // than at_least lines.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<std::string> lines = read();
    while (lines.size() < at_least && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lines = read();
    }
    return lines;
}

}  // namespace testnet
