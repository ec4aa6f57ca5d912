// The command interpreter on POSIX: bash, which knows the "pushd" and "&&" of the
// command lines the plug-in composes. Each command runs in a session of its own with
// its input from /dev/null (there is no console window of its own to read from).
#include "platform/command_interpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/native_path.h"
#include "errno_codes.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::uint32_t error_wait_timeout = 258;  // WAIT_TIMEOUT

// cmd's "pause" waits for a key; here it waits only when there is a terminal.
constexpr const char* prelude =
    "pause() { if [ -t 0 ]; then read -r -s -n 1 -p 'Press any key to continue . . .'; echo; fi; return 0; }\n";

// Commands not waited for, or left running after a time-out: reaped by later calls
// so that they do not stay behind as zombies.
std::mutex unreaped_mutex;
std::vector<pid_t> unreaped;

void reap_finished() {
    std::lock_guard lock(unreaped_mutex);
    std::erase_if(unreaped, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void leave_running(pid_t pid) {
    std::lock_guard lock(unreaped_mutex);
    unreaped.push_back(pid);
}

bool spawn(const std::wstring& directory, const std::wstring& command, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    const std::string folder = to_native_path(directory).string();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string script = prelude;
    script += wide_to_ansi(command);
    char shell[] = "/bin/bash";
    char option[] = "-c";
    char* arguments[] = {shell, option, script.data(), nullptr};
    const int error = posix_spawn(&pid, shell, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        // A missing current directory is what Windows calls an invalid directory name.
        set_last_error(error == ENOENT || error == ENOTDIR ? 267 : windows_code_from_errno(error));
        return false;
    }
    return true;
}

}  // namespace

bool run_command(const std::wstring& directory, const std::wstring& command, std::uint32_t timeout_ms) {
    reap_finished();
    pid_t pid = 0;
    if (!spawn(directory, command, pid)) return false;
    if (timeout_ms == 0) {
        leave_running(pid);
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const pid_t done = waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD)) return true;  // ECHILD: reaped by someone else
        if (done < 0 && errno != EINTR) {
            set_last_error_from_errno();
            leave_running(pid);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            set_last_error(error_wait_timeout);
            leave_running(pid);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

const wchar_t* self_update_script_name() { return L"update.sh"; }
// bash looks for a command without a path only along PATH, cmd first in the current folder.
const wchar_t* self_update_script_call() { return L"./update.sh"; }

}  // namespace platform
