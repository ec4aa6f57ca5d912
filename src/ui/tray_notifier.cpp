#include "ui/tray_notifier.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "inventory/build_inventory.h"
#include "net/abort_signal.h"
#include "net/http_client.h"
#include "platform/named_event.h"
#include "platform/notifier_thread.h"
#include "platform/update_balloon.h"
#include "settings/global_settings.h"
#include "settings/local_time_seconds.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "sources/check_entry.h"
#include "ui/balloon_text.h"
#include "ui/notifier_schedule.h"
#include "ui/update_rule.h"

namespace tarvine {

namespace {

constexpr std::uint32_t stop_wait_ms = 3000;
constexpr int balloon_message = 50;

// What the main thread hands the notifier thread in answer to its ACTL_SYNCHRO.
struct InventoryRequest {
    std::mutex mutex;
    std::condition_variable answered_or_cancelled;
    bool answered = false;
    bool cancelled = false;
    PluginInventory inventory;
    std::wstring balloon_format;  // message 50
};

// Who closes what: the stop event is closed by the notifier thread at its end, or by
// stop_notifier when the thread did not get there (it was terminated); both take it
// out of the state under `mutex`, and stop_notifier signals it under the same lock, so
// it is never signalled or waited on after being closed. Only the notifier thread waits
// on it. The thread handle is waited on and closed by stop_notifier alone, after its
// wait: the thread never touches its own handle.
struct NotifierState {
    std::timed_mutex mutex;
    platform::NamedEvent* stop_event = nullptr;  // also kept when another process runs the notifier
    platform::NativeThread* thread = nullptr;
    std::shared_ptr<AbortSignal> abort;
    std::shared_ptr<InventoryRequest> pending;  // asked for, not yet answered
    std::uintptr_t pending_token = 0;
    std::uint32_t delay_ms = default_notifier_delay_ms;
};

NotifierState& state() {
    static NotifierState notifier;
    return notifier;
}

// The ACTL_SYNCHRO call and the wait for the main thread's answer. Null when the
// notifier was stopped meanwhile.
std::shared_ptr<InventoryRequest> ask_for_inventory() {
    NotifierState& s = state();
    auto request = std::make_shared<InventoryRequest>();
    std::uintptr_t token = 0;
    {
        std::lock_guard lock(s.mutex);
        if (s.abort && s.abort->aborted()) return nullptr;
        s.pending = request;
        token = ++s.pending_token;
    }
    const auto advanced_control = host_api().info.AdvControl;
    if (!advanced_control) return nullptr;
    // The one host service this thread calls: it only queues the event.
    advanced_control(&plugin_guid, far::ACTL_SYNCHRO, 0, reinterpret_cast<void*>(token));
    std::unique_lock lock(request->mutex);
    request->answered_or_cancelled.wait(lock, [&] { return request->answered || request->cancelled; });
    if (request->cancelled) return nullptr;
    return request;
}

// Steps 2 to 11 of the run; returns when the balloon is gone or there is none.
void check_and_announce(platform::NamedEvent* stop, HttpClient& client) {
    const std::uint32_t delay = [] {
        std::lock_guard lock(state().mutex);
        return state().delay_ms;
    }();
    if (platform::wait_named_event(stop, delay) != platform::WaitResult::timed_out) return;

    const std::shared_ptr<InventoryRequest> request = ask_for_inventory();
    if (!request || request->inventory.empty()) return;

    const SourceAddresses addresses = SourceAddresses::configured();
    int count = 0;
    for (PluginEntry& entry : request->inventory) {
        if (platform::wait_named_event(stop, 0) != platform::WaitResult::timed_out) return;
        CheckContext context(entry, client, addresses);
        if (check_entry(context) && has_update(entry)) ++count;  // a failure counts nothing
    }
    if (count == 0) return;
    if (platform::wait_named_event(stop, 0) != platform::WaitResult::timed_out) return;
    platform::show_update_balloon(balloon_text(request->balloon_format, count), stop, module_name());
}

void notifier_main(void*) {
    NotifierState& s = state();
    platform::NamedEvent* stop = nullptr;
    std::shared_ptr<AbortSignal> abort;
    {
        std::lock_guard lock(s.mutex);
        stop = s.stop_event;
        abort = s.abort;
    }
    try {
        HttpClient client;
        client.abort_signal = abort;
        check_and_announce(stop, client);
    } catch (...) {
        // Background work reports nothing.
    }
    std::lock_guard lock(s.mutex);
    if (s.stop_event) {
        platform::close_named_event(s.stop_event);
        s.stop_event = nullptr;
    }
    s.pending.reset();
}

}  // namespace

void start_notifier_if_due() {
    const GlobalSettings& settings = global_settings();
    if (!notifier_due(settings.chkperiod, local_time_seconds(), settings.last_chk)) return;
    NotifierState& s = state();
    if (s.stop_event) return;  // one per load of the plug-in

    platform::NamedEventOpen opened = platform::NamedEventOpen::failed;
    platform::NamedEvent* event = platform::create_named_event(notifier_event_name, opened);
    if (!event) return;
    // Kept open even when another process has it: that process's notifier runs, and
    // this one stays quiet until it is loaded again.
    s.stop_event = event;
    if (opened == platform::NamedEventOpen::already_exists) return;

    s.abort = std::make_shared<AbortSignal>();
    s.delay_ms = notifier_delay_ms();
    s.thread = platform::start_native_thread(notifier_main, nullptr);
}

void stop_notifier() {
    NotifierState& s = state();
    platform::NativeThread* thread = nullptr;
    {
        std::lock_guard lock(s.mutex);
        thread = s.thread;
        if (!thread) return;  // none started (or stopped before); an event kept stays
        if (s.stop_event) platform::set_named_event(s.stop_event);
        if (s.abort) s.abort->abort();  // ends a request in flight at once
        if (s.pending) {
            std::lock_guard request_lock(s.pending->mutex);
            s.pending->cancelled = true;
            s.pending->answered_or_cancelled.notify_all();
        }
    }
    platform::post_close_to_thread(thread);

    bool ended = platform::wait_native_thread(thread, stop_wait_ms);
    if (!ended && !platform::terminate_native_thread(thread)) {
        while (!platform::wait_native_thread(thread, stop_wait_ms)) {
        }  // no safe forced end here: the aborted request ends it
        ended = true;
    }
    platform::close_native_thread(thread);

    // A terminated thread may have died holding the lock: then the event is left open
    // rather than risking a hang.
    std::unique_lock lock(s.mutex, std::defer_lock);
    if (ended)
        lock.lock();
    else if (!lock.try_lock_for(std::chrono::milliseconds(100)))
        return;
    if (s.stop_event) platform::close_named_event(s.stop_event);
    s.stop_event = nullptr;
    s.thread = nullptr;
    s.pending.reset();
    s.abort.reset();
}

std::intptr_t process_notifier_synchro(const far::ProcessSynchroEventInfo* info) {
    if (!info || info->Event != far::SE_COMMONSYNCHRO) return 0;
    NotifierState& s = state();
    std::shared_ptr<InventoryRequest> request;
    {
        std::lock_guard lock(s.mutex);
        if (!s.pending || reinterpret_cast<std::uintptr_t>(info->Param) != s.pending_token) return 0;
        request = std::exchange(s.pending, nullptr);
    }
    PluginInventory inventory;
    std::wstring format;
    try {
        inventory = build_inventory();
        format = get_msg(balloon_message);
    } catch (...) {
        inventory.clear();  // the thread then ends quietly
    }
    std::lock_guard lock(request->mutex);
    request->inventory = std::move(inventory);
    request->balloon_format = std::move(format);
    request->answered = true;
    request->answered_or_cancelled.notify_all();
    return 0;
}

}  // namespace tarvine
