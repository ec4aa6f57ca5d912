// The check run: the main thread collects the marked lines and handles the events the
// check tasks post, while a worker thread spreads the tasks over a few threads that
// mostly wait on the network.
#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "farapi/plugin_api.h"
#include "net/http_client.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "sources/check_entry.h"
#include "ui/list_lines.h"
#include "ui/long_operation.h"
#include "ui/update_rule.h"
#include "ui/update_ui.h"

namespace tarvine {

namespace {

constexpr int msg_plugin_title = 0;
constexpr int msg_check = 8;
constexpr int msg_install = 9;
constexpr int msg_check_progress = 42;
constexpr int msg_check_failed = 44;

// How long the main thread waits for an event before it looks for Esc again: a task
// may wait on a slow server for a long time, and Esc must still end the run at once.
constexpr auto esc_poll_interval = std::chrono::milliseconds(150);

std::intptr_t send(HANDLE dialog, far::FARMESSAGE message, std::intptr_t param1, void* param2) {
    return host_api().info.SendDlgMessage(dialog, message, param1, param2);
}

void set_cursor(HANDLE dialog, std::int64_t position) {
    far::FarListPos pos{sizeof(far::FarListPos), static_cast<std::intptr_t>(position), -1};
    send(dialog, far::DM_LISTSETCURPOS, update_dialog_item::list, &pos);
}

// The handling of one event; true for all_done.
bool handle(update_ui& ui, UpdaterState& state, ProgressBox& progress, const UpdateEvent& event) {
    if (event.kind == UpdateEvent::all_done) {
        send(ui.dialog, far::DM_REDRAW, 0, nullptr);
        return true;
    }
    const bool started = event.kind == UpdateEvent::item_started;
    if (started) {
        // Esc first: every task still to start is spared its request.
        if (esc_pressed()) state.cancel_run();
        set_cursor(ui.dialog, event.item->index);
    } else {
        const std::wstring line = format_line(event.item->entry);
        far::FarListUpdate update{};
        update.StructSize = sizeof(far::FarListUpdate);
        update.Index = static_cast<std::intptr_t>(event.item->index);
        update.Item.Text = line.c_str();
        // The mark stays only where an update was found; other lines turn grey.
        update.Item.Flags = event.item->has_update ? far::LIF_CHECKED : far::LIF_GRAYED;
        send(ui.dialog, far::DM_LISTUPDATE, update_dialog_item::list, &update);
    }
    send(ui.dialog, far::DM_REDRAW, 0, nullptr);
    // The host paints the redrawn dialog over the progress box: the box comes after it,
    // so that it stays in sight while the run goes on.
    if (started) progress.show(event.item->entry.title);
    else progress.redraw();
    return false;
}

}  // namespace

std::size_t concurrent_check_limit() {
    return std::max<std::size_t>(least_concurrent_checks, std::thread::hardware_concurrency());
}

void UpdaterState::post(std::shared_ptr<UpdateItem> item, UpdateEvent::Kind kind) {
    auto event = std::make_shared<UpdateEvent>(UpdateEvent{std::move(item), kind});
    {
        std::lock_guard guard(lock);
        events.push_back(std::move(event));
    }
    event_posted.notify_one();
}

void UpdaterState::cancel_run() {
    cancel = true;
    abort->abort();
}

namespace {

// The found versions and addresses a check writes, kept so that a cancelled check
// leaves its entry as its unchanged line shows it.
struct FoundSources {
    PluginVersion official_version, custom_version;
    std::wstring official_url, custom_url;

    explicit FoundSources(const PluginEntry& entry)
        : official_version(entry.official_version), custom_version(entry.custom_version),
          official_url(entry.official_url), custom_url(entry.custom_url) {}
    void restore(PluginEntry& entry) const {
        entry.official_version = official_version;
        entry.custom_version = custom_version;
        entry.official_url = official_url;
        entry.custom_url = custom_url;
    }
};

// Joins the worker when the main thread leaves the run early (an exception while it
// handled the events): the tasks are stopped first, so the wait is short.
class WorkerGuard {
public:
    WorkerGuard(std::thread& worker, UpdaterState& state) : worker_(worker), state_(state) {}
    ~WorkerGuard() {
        if (!worker_.joinable()) return;
        state_.cancel_run();
        worker_.join();
    }
    WorkerGuard(const WorkerGuard&) = delete;
    WorkerGuard& operator=(const WorkerGuard&) = delete;

private:
    std::thread& worker_;
    UpdaterState& state_;
};

}  // namespace

void update_ui::run_check() {
    // Called from the dialog procedure: nothing may unwind through the host's dialog code.
    try {
        auto state = std::make_shared<UpdaterState>();

        for (std::size_t i = 0; i < entries.size(); ++i) {
            set_cursor(dialog, static_cast<std::int64_t>(i));
            far::FarListGetItem get{};
            get.StructSize = sizeof(far::FarListGetItem);
            get.ItemIndex = static_cast<std::intptr_t>(i);
            send(dialog, far::DM_LISTGETITEM, update_dialog_item::list, &get);
            if (get.Item.Flags & far::LIF_CHECKED)
                state->items.push_back(std::make_shared<UpdateItem>(static_cast<std::int64_t>(i), entries[i]));
        }

        ProgressBox progress(get_msg(msg_check_progress), state->items.size());
        host_api().info.AdvControl(&plugin_guid, far::ACTL_SETPROGRESSSTATE, far::TBPS_INDETERMINATE, nullptr);

        std::thread worker;
        try {
            worker = start_thread([this, shared = state] { check_worker(shared); });
        } catch (...) {
            // No thread to check on: every marked entry counts as failed.
            for (const auto& item : state->items) item->ok = false;
        }
        if (worker.joinable()) {
            WorkerGuard guard(worker, *state);
            drain_events(*state, progress);
            worker.join();
        }
        report_failures(*state);
    } catch (...) {
        // Out of memory while the run was under way: it ends here, as far as it came.
    }
    end_of_long_operation();
}

// Each event is handled as soon as it arrives; between events the main thread sleeps
// (the tasks need the processors) but wakes now and then to look for Esc.
void update_ui::drain_events(UpdaterState& state, ProgressBox& progress) {
    bool over = false;
    while (!over) {
        std::unique_lock guard(state.lock);
        const bool woken = state.event_posted.wait_for(
            guard, esc_poll_interval, [&] { return !state.events.empty() || state.worker_ended; });
        if (!woken) {
            if (!state.cancel && esc_pressed()) state.cancel_run();
            continue;
        }
        while (!state.events.empty() && !over) {
            const std::shared_ptr<UpdateEvent> event = std::move(state.events.front());
            state.events.pop_front();
            over = handle(*this, state, progress, *event);
        }
        // The worker ended without the all_done it could not post.
        if (state.events.empty() && state.worker_ended) over = true;
    }
}

void update_ui::report_failures(UpdaterState& state) {
    const far::PluginStartupInfo& host = host_api().info;
    bool any_ok = false;
    bool any_update = false;
    for (const auto& item : state.items) {
        if (!item->ok) {
            item->failure_message[0] = get_msg(msg_plugin_title);
            item->failure_message[1] = get_msg(msg_check_failed);
            const wchar_t* lines[] = {item->failure_message[0].c_str(), item->failure_message[1].c_str()};
            host.Message(&plugin_guid, &plugin_guid, far::FMSG_WARNING | far::FMSG_MB_OK, nullptr, lines, 2, 0);
        }
        any_ok = any_ok || item->ok;
        any_update = any_update || item->has_update;
    }

    if (any_ok) {
        send(dialog, far::DM_ENABLE, update_dialog_item::install, reinterpret_cast<void*>(1));
        if (any_update) {
            far::FarDialogItem check{};
            send(dialog, far::DM_GETDLGITEMSHORT, update_dialog_item::check, &check);
            check.Flags &= ~far::DIF_DEFAULTBUTTON;
            send(dialog, far::DM_SETDLGITEMSHORT, update_dialog_item::check, &check);
            const std::wstring check_caption = L"[ " + std::wstring(get_msg(msg_check)) + L" ]";
            const std::wstring install_caption = L"{ " + std::wstring(get_msg(msg_install)) + L" }";
            send(dialog, far::DM_SETTEXTPTR, update_dialog_item::check, const_cast<wchar_t*>(check_caption.c_str()));
            send(dialog, far::DM_SETTEXTPTR, update_dialog_item::install,
                 const_cast<wchar_t*>(install_caption.c_str()));
            send(dialog, far::DM_SETFOCUS, update_dialog_item::install, nullptr);
        }
    }

    refresh_header(dialog, entries, 0);
    send(dialog, far::DM_REDRAW, 0, nullptr);
}

void update_ui::check_worker(std::shared_ptr<UpdaterState> state) {
    // A thread body: nothing may escape it (it would end the host's process).
    try {
        check_all(*state);
    } catch (...) {
    }
    try {
        state->post(nullptr, UpdateEvent::all_done);
    } catch (...) {
    }
    {
        std::lock_guard guard(state->lock);
        state->worker_ended = true;
    }
    state->event_posted.notify_one();
}

void update_ui::check_all(UpdaterState& state) {
    const std::vector<std::shared_ptr<UpdateItem>>& items = state.items;
    const std::size_t count = items.size();
    if (count == 1) {
        check_item(state, items[0]);
        return;
    }
    if (count == 0) return;
    // C contiguous runs, the longer ones first; each thread works through its own run
    // and then takes over untouched items of the others. The last run is the worker's
    // own, so the worker alone gets through every item when no helper could be started.
    const std::size_t runs = std::min(count, std::max<std::size_t>(1, concurrent_checks));
    struct Run {
        std::size_t end;
        std::atomic<std::size_t> next;
    };
    std::vector<Run> cut(runs);
    std::size_t start = 0;
    for (std::size_t r = 0; r < runs; ++r) {
        const std::size_t length = count / runs + (r < count % runs ? 1 : 0);
        cut[r].next = start;
        cut[r].end = start + length;
        start += length;
    }
    const auto work = [&](std::size_t own) {
        for (std::size_t k = 0; k < runs; ++k) {
            Run& run = cut[(own + k) % runs];
            for (std::size_t i; (i = run.next.fetch_add(1)) < run.end;) check_item(state, items[i]);
        }
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(runs - 1);
        for (std::size_t r = 0; r + 1 < runs; ++r) helpers.push_back(start_thread([&work, r] { work(r); }));
    } catch (...) {
        // Out of threads: the run goes on with those it has.
    }
    work(runs - 1);  // check_item lets nothing escape
    for (std::thread& helper : helpers) helper.join();
}

void update_ui::check_item(UpdaterState& state, const std::shared_ptr<UpdateItem>& item) {
    try {
        HttpClient client;
        client.abort_signal = state.abort;
        state.post(item, UpdateEvent::item_started);
        if (state.cancel) return;

        const FoundSources before(item->entry);
        bool checked = false;
        try {
            CheckContext context(item->entry, client, addresses);
            checked = check_entry(context);
        } catch (...) {
            // A check that throws is a failed check; nothing reaches the host.
            checked = false;
        }
        if (!checked && state.cancel) {
            // Ended by Esc: cancelled, not failed; no warning, the line stays as it was.
            before.restore(item->entry);
            return;
        }
        // Only the main thread asks the host for the warning's texts, when it shows it.
        if (!checked) item->ok = false;
        item->has_update = has_update(item->entry);
        state.post(item, UpdateEvent::item_finished);
    } catch (...) {
        // Out of memory before the check could finish: a failed check.
        item->ok = false;
    }
}

}  // namespace tarvine
