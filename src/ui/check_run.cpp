// The check run: the main thread collects the marked lines and handles the events the
// check tasks post, while a worker thread spreads the tasks over the processors.
#include <algorithm>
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

std::intptr_t send(HANDLE dialog, far::FARMESSAGE message, std::intptr_t param1, void* param2) {
    return host_api().info.SendDlgMessage(dialog, message, param1, param2);
}

void set_cursor(HANDLE dialog, std::int64_t position) {
    far::FarListPos pos{sizeof(far::FarListPos), static_cast<std::intptr_t>(position), -1};
    send(dialog, far::DM_LISTSETCURPOS, update_dialog_item::list, &pos);
}

// The handling of one event; true for all_done.
bool handle(update_ui& ui, UpdaterState& state, ProgressBox& progress, const UpdateEvent& event) {
    bool over = false;
    switch (event.kind) {
        case UpdateEvent::item_started:
            set_cursor(ui.dialog, event.item->index);
            progress.show(event.item->entry.title);
            if (esc_pressed()) state.cancel = true;
            break;
        case UpdateEvent::item_finished: {
            const std::wstring line = format_line(event.item->entry);
            far::FarListUpdate update{};
            update.StructSize = sizeof(far::FarListUpdate);
            update.Index = static_cast<std::intptr_t>(event.item->index);
            update.Item.Text = line.c_str();
            // The mark stays only where an update was found; other lines turn grey.
            update.Item.Flags = event.item->has_update ? far::LIF_CHECKED : far::LIF_GRAYED;
            send(ui.dialog, far::DM_LISTUPDATE, update_dialog_item::list, &update);
            break;
        }
        case UpdateEvent::all_done:
            over = true;
            break;
    }
    send(ui.dialog, far::DM_REDRAW, 0, nullptr);
    return over;
}

}  // namespace

void UpdaterState::post(std::shared_ptr<UpdateItem> item, UpdateEvent::Kind kind) {
    auto event = std::make_shared<UpdateEvent>(UpdateEvent{std::move(item), kind});
    {
        std::lock_guard guard(lock);
        events.push_back(std::move(event));
    }
    event_posted.notify_one();
}

void update_ui::run_check() {
    auto state = std::make_shared<UpdaterState>();
    const far::PluginStartupInfo& host = host_api().info;

    for (std::size_t i = 0; i < entries.size(); ++i) {
        set_cursor(dialog, static_cast<std::int64_t>(i));
        far::FarListGetItem get{};
        get.StructSize = sizeof(far::FarListGetItem);
        get.ItemIndex = static_cast<std::intptr_t>(i);
        send(dialog, far::DM_LISTGETITEM, update_dialog_item::list, &get);
        if (get.Item.Flags & far::LIF_CHECKED)
            state->items.push_back(std::make_shared<UpdateItem>(static_cast<std::int64_t>(i), entries[i]));
    }

    ProgressBox progress{get_msg(msg_check_progress), std::nullopt, 0, state->items.size()};
    host.AdvControl(&plugin_guid, far::ACTL_SETPROGRESSSTATE, far::TBPS_INDETERMINATE, nullptr);

    std::thread worker([this, shared = state] { check_worker(shared); });

    // Each event is handled as soon as it arrives; between events the main thread
    // sleeps instead of spinning on the queue (the tasks need the processors).
    bool over = false;
    while (!over) {
        std::unique_lock guard(state->lock);
        state->event_posted.wait(guard, [&] { return !state->events.empty(); });
        while (!state->events.empty() && !over) {
            const std::shared_ptr<UpdateEvent> event = std::move(state->events.front());
            state->events.pop_front();
            over = handle(*this, *state, progress, *event);
        }
    }
    worker.join();

    bool any_ok = false;
    bool any_update = false;
    for (const auto& item : state->items) {
        if (!item->ok) {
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
    end_of_long_operation();
}

void update_ui::check_worker(std::shared_ptr<UpdaterState> state) {
    const std::vector<std::shared_ptr<UpdateItem>>& items = state->items;
    const std::size_t count = items.size();
    if (count == 1) {
        check_item(*state, items[0]);
    } else if (count > 1) {
        // P contiguous runs, the longer ones first; each thread works through its own
        // run and then takes over untouched items of the others. The last run is the
        // worker's own.
        const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t runs = std::min(count, processors);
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
                for (std::size_t i; (i = run.next.fetch_add(1)) < run.end;) check_item(*state, items[i]);
            }
        };
        std::vector<std::thread> helpers;
        for (std::size_t r = 0; r + 1 < runs; ++r) helpers.emplace_back(work, r);
        work(runs - 1);
        for (std::thread& helper : helpers) helper.join();
    }
    state->post(nullptr, UpdateEvent::all_done);
}

void update_ui::check_item(UpdaterState& state, const std::shared_ptr<UpdateItem>& item) {
    HttpClient client;
    state.post(item, UpdateEvent::item_started);
    if (state.cancel) return;

    bool checked = false;
    try {
        CheckContext context(item->entry, client, addresses);
        checked = check_entry(context);
    } catch (...) {
        // A check that throws is a failed check; nothing reaches the host.
        checked = false;
    }
    if (!checked) {
        item->ok = false;
        item->failure_message[0] = get_msg(msg_plugin_title);
        item->failure_message[1] = get_msg(msg_check_failed);
    }
    item->has_update = has_update(item->entry);
    state.post(item, UpdateEvent::item_finished);
}

}  // namespace tarvine
