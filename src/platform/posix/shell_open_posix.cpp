#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shell_open.h"
#include "platform/utf8.h"

extern char** environ;

namespace platform {

namespace {

// Openers started earlier: reaped once they have ended, so none stays a zombie for
// long, without the caller ever waiting for one.
std::mutex started_lock;
std::vector<pid_t> started;

void reap_finished() {
    std::lock_guard guard(started_lock);
    for (auto it = started.begin(); it != started.end();) {
        int status = 0;
        const pid_t done = waitpid(*it, &status, WNOHANG);
        it = done == 0 ? it + 1 : started.erase(it);
    }
}

}  // namespace

void open_web_address(const std::wstring& address) {
    reap_finished();
    if (!is_web_address(address)) return;
    const char* chosen = std::getenv("TARVINE_OPENER");
    std::string opener = chosen && *chosen ? chosen : "xdg-open";
    std::string argument = to_utf8(address);
    char* argv[] = {opener.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv, environ) == 0) {
        std::lock_guard guard(started_lock);
        started.push_back(child);
    }
}

}  // namespace platform
