// The named event as a per-user lock file: "<name>.lock" in XDG_RUNTIME_DIR (private
// to the user by definition), else in a 0700 folder /tmp/tarvine-<uid> that the user
// owns. flock() makes the lock visible to every process of the user and releases it
// when the holder closes the file or exits, crashes included. The signal itself is a
// mutex and condition variable inside this process.
#include "platform/named_event.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

#include "platform/utf8.h"

namespace platform {

struct NamedEvent {
    int lock_fd = -1;
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
};

namespace {

bool private_folder(const std::string& folder) {
    struct stat info{};
    if (lstat(folder.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// The folder for the user's lock files; empty when none can be trusted.
std::string lock_folder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        struct stat info{};
        if (stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()) return runtime;
    }
    const std::string folder = "/tmp/tarvine-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return private_folder(folder) ? folder : std::string();
}

}  // namespace

NamedEvent* create_named_event(const wchar_t* name, NamedEventOpen& result) {
    result = NamedEventOpen::failed;
    const std::string folder = lock_folder();
    if (folder.empty() || !name || !*name) return nullptr;
    const std::string path = folder + "/" + to_utf8(name) + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    auto* event = new (std::nothrow) NamedEvent;
    if (!event) {
        close(fd);
        return nullptr;
    }
    event->lock_fd = fd;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        result = NamedEventOpen::created;
    } else if (errno == EWOULDBLOCK) {
        result = NamedEventOpen::already_exists;
    } else {
        close_named_event(event);
        return nullptr;
    }
    return event;
}

bool set_named_event(NamedEvent* event) {
    if (!event) return false;
    {
        std::lock_guard lock(event->mutex);
        event->signalled = true;
    }
    event->changed.notify_all();
    return true;
}

WaitResult wait_named_event(NamedEvent* event, std::uint32_t milliseconds) {
    if (!event) return WaitResult::failed;
    std::unique_lock lock(event->mutex);
    if (!event->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [event] { return event->signalled; }))
        return WaitResult::timed_out;
    event->signalled = false;  // auto-reset
    return WaitResult::signalled;
}

void close_named_event(NamedEvent* event) {
    if (!event) return;
    if (event->lock_fd >= 0) close(event->lock_fd);  // releases the lock
    delete event;
}

}  // namespace platform
