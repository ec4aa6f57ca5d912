// What the user works in after opening the plug-in: the inventory shown by the update
// dialog, and the check run that finds newer versions for the marked entries.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "inventory/plugin_entry.h"
#include "net/abort_signal.h"
#include "sources/check_context.h"
#include "ui/long_operation.h"

namespace tarvine {

struct UpdateItem {
    UpdateItem(std::int64_t position, PluginEntry& checked) : index(position), entry(checked) {}

    std::int64_t index;         // position in the inventory and in the dialog's list
    PluginEntry& entry;         // not owned; the check writes its results through it
    bool ok = true;             // cleared when the check fails (not when it was cancelled)
    bool has_update = false;
    // Title and text lines of the warning, fetched by the main thread when it shows it
    // (only the main thread may ask the host for texts).
    std::wstring failure_message[2];
};

struct UpdateEvent {
    enum Kind : std::uint8_t { item_started = 1, item_finished = 2, all_done = 3 };

    std::shared_ptr<UpdateItem> item;  // empty for all_done
    Kind kind;
};

// One check run, shared by the main thread, the worker and the check tasks.
struct UpdaterState {
    std::vector<std::shared_ptr<UpdateItem>> items;  // filled before the worker starts
    std::mutex lock;                                 // guards `events` only
    std::condition_variable event_posted;            // wakes the main thread
    std::atomic<bool> cancel{false};
    std::deque<std::shared_ptr<UpdateEvent>> events;
    // Set under `lock` however the worker ends, after its all_done when that could be
    // posted: the main thread never waits for an event that cannot come.
    bool worker_ended = false;
    // Ends the tasks' requests in flight when the user presses Esc.
    std::shared_ptr<AbortSignal> abort = std::make_shared<AbortSignal>();

    void post(std::shared_ptr<UpdateItem> item, UpdateEvent::Kind kind);
    // Esc: no task starts checking any more, and the checks under way end at once.
    void cancel_run();
};

// How many checks one run keeps going at once. A check spends its time waiting on a
// server, not on the processor, so the run is not held to the processor count: it runs
// at least `least_concurrent_checks`, or one per processor where there are more. The
// bound stays fixed and small so that a run stays polite to the catalogue service.
constexpr std::size_t least_concurrent_checks = 8;
std::size_t concurrent_check_limit();

class update_ui {
public:
    explicit update_ui(PluginInventory& inventory) : entries(inventory) {}

    // Checks the entries marked in the dialog's list, on the host's main thread, and
    // returns when all of them have been dealt with.
    void run_check();

    // The worker thread's body: every item's check task, then all_done.
    void check_worker(std::shared_ptr<UpdaterState> state);

    // One check task.
    void check_item(UpdaterState& state, const std::shared_ptr<UpdateItem>& item);

    // Inverts the mark of the list line at `position` of the running update dialog.
    void toggle_mark(std::intptr_t position);

    // What the update dialog's buttons 4 to 7 do for the entry at `position`: its
    // settings, its information, its home page, its change log.
    void open_entry_action(std::intptr_t button, std::intptr_t position);

    // Installs the marked entries that have a found version; true when the run went
    // through all of them (the update dialog then closes).
    bool run_install();

    PluginInventory& entries;
    HANDLE dialog = nullptr;
    // Where the official sources are (the environment may name local stand-ins); tests
    // point them at loopback servers.
    SourceAddresses addresses = SourceAddresses::configured();

    // Starts the run's worker and helper threads; throws std::system_error (or
    // std::bad_alloc) as std::thread does when the system has no thread to give. Tests
    // put a failing one here.
    // At most this many checks at once (at least 1); benchmarks compare other figures.
    std::size_t concurrent_checks = concurrent_check_limit();

    std::function<std::thread(std::function<void()>)> start_thread = [](std::function<void()> body) {
        return std::thread(std::move(body));
    };

private:
    void drain_events(UpdaterState& state, ProgressBox& progress);
    void report_failures(UpdaterState& state);
    void check_all(UpdaterState& state);
};

}  // namespace tarvine
