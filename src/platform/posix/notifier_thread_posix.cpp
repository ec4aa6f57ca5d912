// The notifier's thread on POSIX: a joinable std::thread. There is no safe way to end
// a thread from outside, so a thread that outlives its wait is waited for until it
// ends (the notifier aborts its network request first, which ends it promptly).
#include "platform/notifier_thread.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace platform {

struct NativeThread {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended_changed;
    bool ended = false;
};

NativeThread* start_native_thread(void (*body)(void*), void* argument) {
    auto* native = new (std::nothrow) NativeThread;
    if (!native) return nullptr;
    try {
        native->thread = std::thread([native, body, argument] {
            body(argument);
            std::lock_guard lock(native->mutex);
            native->ended = true;
            native->ended_changed.notify_all();
        });
    } catch (const std::exception&) {
        delete native;
        return nullptr;
    }
    return native;
}

void post_close_to_thread(NativeThread*) {}

bool wait_native_thread(NativeThread* native, std::uint32_t milliseconds) {
    if (!native) return true;
    std::unique_lock lock(native->mutex);
    return native->ended_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                          [native] { return native->ended; });
}

bool terminate_native_thread(NativeThread*) { return false; }

void close_native_thread(NativeThread* native) {
    if (!native) return;
    if (native->thread.joinable()) native->thread.join();
    delete native;
}

}  // namespace platform
