/*
 * Builds the update dialog over `ui`'s entries, runs it and handles its events. run_update_dialog
 * sizes the dialog to the console and gives each entry one list line, all marked. It passes `ui`
 * as the dialog's parameter, and handle_event stores it at DN_INITDIALOG and fetches it back with
 * DM_GETDLGDATA for every later event. From there it dispatches list moves, button clicks and list
 * keys. ui.dialog is set only while DialogRun runs, so toggle_mark reaches the list only in that
 * time. List positions double as indexes into ui.entries, so each one is checked with
 * valid_position first.
 */
#include "ui/update_dialog.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/shell_open.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "ui/entry_dialogs.h"
#include "ui/list_lines.h"
#include "shell/dialog_item.h"

namespace tarvine {

namespace {

// Indexes handed to get_msg for the title and the button captions.
constexpr int msg_title = 0, msg_close = 3, msg_settings = 4, msg_information = 5, msg_home_page = 6,
              msg_changelog = 7, msg_check = 8, msg_install = 9;

// Item indexes. handle_event treats every index from settings_button through
// update_dialog_item::changelog as a per-entry button, so the four entry buttons must stay
// consecutive in `items` (4 to 7).
constexpr std::intptr_t settings_button = 4, information_button = 5;
constexpr std::intptr_t dialog_width = 64;
// The list runs from row 2 to row h - 8, which is h - 9 rows. So with h = entries + 9, every entry
// gets a row.
constexpr std::intptr_t rows_around_list = 9;
// Used when the host cannot tell its console's size: the classic 80 x 25 console.
constexpr std::intptr_t fallback_console_rows = 25;

// Windows virtual key codes of Enter, Space, Insert and the keypad's multiply key.
constexpr WORD vk_return = 13, vk_space = 32, vk_insert = 45, vk_multiply = 106;

std::intptr_t send(HANDLE dialog, far::FARMESSAGE message, std::intptr_t param1, void* param2 = nullptr) {
    return host_api().info.SendDlgMessage(dialog, message, param1, param2);
}


// Can be -1 or past the end, for example on an empty list, so every caller checks it with
// valid_position.
std::intptr_t current_position(HANDLE dialog) {
    return send(dialog, far::DM_LISTGETCURPOS, update_dialog_item::list, nullptr);
}

bool valid_position(const update_ui& ui, std::intptr_t position) {
    return position >= 0 && static_cast<std::size_t>(position) < ui.entries.size();
}

// The keys of the list; true when the key was handled and the host is to do nothing more.
bool list_key(update_ui& ui, HANDLE dialog, const KEY_EVENT_RECORD& key) {
    // Only the press acts, so one keystroke does not act twice on its release.
    if (!key.bKeyDown) return false;
    switch (key.wVirtualKeyCode) {
        case vk_return: {
            // Enter presses whichever of check and install is the default button.
            far::FarDialogItem check{};
            // The default-button flag tells which of the two run buttons Enter stands for.
            send(dialog, far::DM_GETDLGITEMSHORT, update_dialog_item::check, &check);
            const std::intptr_t pressed =
                (check.Flags & far::DIF_DEFAULTBUTTON) ? update_dialog_item::check : update_dialog_item::install;
            // The click comes back through handle_event. Returning true keeps the host from also
            // acting on Enter.
            send(dialog, far::DN_BTNCLICK, pressed, nullptr);
            return true;
        }
        case vk_space:
        case vk_insert: {
            const std::intptr_t position = current_position(dialog);
            if (!valid_position(ui, position)) return false;
            ui.toggle_mark(position);
            // On the last line the cursor stays put, because there is no next line to move to.
            if (valid_position(ui, position + 1)) {
                // FarListPos is {StructSize, SelectPos, TopPos}.
                far::FarListPos next{sizeof(far::FarListPos), position + 1, -1};
                send(dialog, far::DM_LISTSETCURPOS, update_dialog_item::list, &next);
            }
            return false;
        }
        case vk_multiply:
            // Inverts each mark one by one rather than setting them all, so marked lines become
            // unmarked and the reverse.
            for (std::size_t i = 0; i < ui.entries.size(); ++i) ui.toggle_mark(static_cast<std::intptr_t>(i));
            return false;
        default:
            return false;
    }
}

std::intptr_t handle_event(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2) {
    const far::PluginStartupInfo& host = host_api().info;
    if (msg == far::DN_INITDIALOG) {
        // param2 here is the `ui` pointer given to DialogInit. Storing it as dialog data is what
        // lets every later event find it.
        send(dialog, far::DM_SETDLGDATA, 0, param2);
        refresh_header(dialog, static_cast<update_ui*>(param2)->entries, 0);
        return host.DefDlgProc(dialog, msg, param1, param2);
    }
    auto* ui = reinterpret_cast<update_ui*>(send(dialog, far::DM_GETDLGDATA, 0));
    // Events that arrive before the data is stored get only default handling.
    if (!ui) return host.DefDlgProc(dialog, msg, param1, param2);

    switch (msg) {
        case far::DN_LISTCHANGE: {
            // -1 arrives when a refused move is taken back.
            const auto position = reinterpret_cast<std::intptr_t>(param2);
            // The header describes the entry under the cursor.
            if (valid_position(*ui, position)) refresh_header(dialog, ui->entries, static_cast<std::size_t>(position));
            return 1;
        }
        case far::DN_BTNCLICK:
            if (param1 >= settings_button && param1 <= update_dialog_item::changelog) {
                const std::intptr_t position = current_position(dialog);
                if (valid_position(*ui, position)) ui->open_entry_action(param1, position);
            } else if (param1 == update_dialog_item::check) {
                ui->run_check();
            } else if (param1 == update_dialog_item::install) {
                // The dialog closes only when run_install reports that it went through every
                // entry. Otherwise it stays open.
                if (ui->run_install()) send(dialog, far::DM_CLOSE, 0);
            }
            break;
        case far::DN_CONTROLINPUT: {
            const auto* record = static_cast<const INPUT_RECORD*>(param2);
            // Only key events on the list are handled here. Everything else falls through to
            // DefDlgProc.
            if (param1 == update_dialog_item::list && record && record->EventType == KEY_EVENT &&
                list_key(*ui, dialog, record->Event.KeyEvent))
                return 1;
            break;
        }
        default:
            break;
    }
    return host.DefDlgProc(dialog, msg, param1, param2);
}

}  // namespace

// Example: 5 entries on 25 rows gives min(14, 23) = 14. 30 entries on 25 rows gives 23. 30 entries
// on 10 rows gives 8, which is not above 9, so the result is min(39, max(10, 10)) = 10.
std::intptr_t update_dialog_height(std::size_t entries, std::intptr_t console_rows) {
    const std::intptr_t wanted = static_cast<std::intptr_t>(entries) + rows_around_list;
    const std::intptr_t height = std::min(wanted, console_rows - 2);
    if (height > rows_around_list) return height;
    // With 0 entries on 25 rows, wanted is 9 and the result is min(9, 25) = 9.
    return std::min(wanted, std::max(console_rows, rows_around_list + 1));
}

std::intptr_t WINAPI update_dialog_proc(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2) {
    // Nothing may unwind through the host's dialog code.
    try {
        return handle_event(dialog, msg, param1, param2);
    } catch (...) {
        // An exception falls back to default handling for the event, so the host still gets an
        // answer.
        return host_api().info.DefDlgProc(dialog, msg, param1, param2);
    }
}

void update_ui::toggle_mark(std::intptr_t position) {
    far::FarListGetItem get{};
    get.StructSize = sizeof get;
    get.ItemIndex = position;
    // An index that the list does not hold leaves everything as it is.
    if (!send(dialog, far::DM_LISTGETITEM, update_dialog_item::list, &get)) return;
    // The host's copy of the text changes with the update: pass one of our own.
    const std::wstring text = get.Item.Text ? get.Item.Text : L"";
    far::FarListUpdate update{};
    update.StructSize = sizeof update;
    update.Index = position;
    update.Item.Text = text.c_str();
    update.Item.Flags = get.Item.Flags ^ far::LIF_CHECKED;  // LIF_SELECTED kept: the cursor stays
    send(dialog, far::DM_LISTUPDATE, update_dialog_item::list, &update);
}

void update_ui::open_entry_action(std::intptr_t button, std::intptr_t position) {
    // The position is not checked here. Both callers pass one that valid_position has accepted.
    PluginEntry& entry = entries[static_cast<std::size_t>(position)];
    switch (button) {
        case settings_button: {
            settings_ui settings(entry);
            settings.run();  // the line and the header stay as they are
            break;
        }
        case information_button:
            show_plugin_info(entry);
            break;
        case update_dialog_item::home_page:
            platform::open_web_address(entry.home_page_url);
            break;
        case update_dialog_item::changelog:
            platform::open_web_address(entry.changelog_url);
            break;
        default:
            break;
    }
}

void run_update_dialog(update_ui& ui) {
    const far::PluginStartupInfo& host = host_api().info;
    // Without entries, or without a dialog function from the host, nothing is shown.
    if (ui.entries.empty() || !host.DialogInit) return;

    SMALL_RECT console{};
    // ACTL_GETFARRECT gives the host's window in console cells. Bottom - Top + 1 is its row count.
    const std::intptr_t console_rows =
        host.AdvControl(&plugin_guid, far::ACTL_GETFARRECT, 0, &console) ? console.Bottom - console.Top + 1
                                                                          : fallback_console_rows;
    const std::intptr_t h = update_dialog_height(ui.entries.size(), console_rows);

    // `texts` holds the strings the list items point into. They must stay alive until DialogFree.
    std::vector<std::wstring> texts;
    texts.reserve(ui.entries.size());
    for (const PluginEntry& entry : ui.entries) texts.push_back(format_line(entry));
    std::vector<far::FarListItem> lines(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        lines[i].Flags = far::LIF_CHECKED;  // every line starts marked
        lines[i].Text = texts[i].c_str();
    }
    // {StructSize, ItemsNumber, Items}.
    far::FarList list{sizeof(far::FarList), lines.size(), lines.data()};

    // The run buttons carry DIF_NOBRACKETS, so their brackets are part of the caption. The check
    // button is in braces because it starts as the default.
    const std::wstring check_caption = L"{ " + std::wstring(get_msg(msg_check)) + L" }";
    const std::wstring install_caption = L"[ " + std::wstring(get_msg(msg_install)) + L" ]";
    constexpr far::FARDIALOGITEMFLAGS entry_button = far::DIF_BTNNOCLOSE | far::DIF_CENTERGROUP;
    constexpr far::FARDIALOGITEMFLAGS run_button = far::DIF_BTNNOCLOSE | far::DIF_NOBRACKETS | far::DIF_CENTERGROUP;
    // The order of items must match the update_dialog_item and button indexes used above. Install
    // starts disabled.
    std::array<far::FarDialogItem, 12> items = {
        dialog_item(far::DI_DOUBLEBOX, 3, 1, 60, h - 2, 0, get_msg(msg_title)),
        dialog_item(far::DI_LISTBOX, 4, 2, 59, h - 8,
             far::DIF_FOCUS | far::DIF_LISTNOCLOSE | far::DIF_LISTNOBOX | far::DIF_LISTNOAMPERSAND, nullptr),
        dialog_item(far::DI_TEXT, 0, h - 7, 0, h - 7, far::DIF_SEPARATOR, nullptr),
        dialog_item(far::DI_TEXT, 5, h - 6, 59, h - 6, 0, L""),
        dialog_item(far::DI_BUTTON, 0, h - 5, 0, h - 5, entry_button, get_msg(msg_settings)),
        dialog_item(far::DI_BUTTON, 0, h - 5, 0, h - 5, entry_button, get_msg(msg_information)),
        dialog_item(far::DI_BUTTON, 0, h - 5, 0, h - 5, entry_button, get_msg(msg_home_page)),
        dialog_item(far::DI_BUTTON, 0, h - 5, 0, h - 5, entry_button, get_msg(msg_changelog)),
        dialog_item(far::DI_TEXT, 0, h - 4, 0, h - 4, far::DIF_SEPARATOR, nullptr),
        dialog_item(far::DI_BUTTON, 0, h - 3, 0, h - 3, far::DIF_DEFAULTBUTTON | run_button, check_caption.c_str()),
        dialog_item(far::DI_BUTTON, 0, h - 3, 0, h - 3, far::DIF_DISABLE | run_button, install_caption.c_str()),
        dialog_item(far::DI_BUTTON, 0, h - 3, 0, h - 3, far::DIF_CENTERGROUP, get_msg(msg_close)),
    };
    items[update_dialog_item::list].ListItems = &list;

    // -1, -1 centres the dialog. &ui becomes param2 of DN_INITDIALOG.
    HANDLE dialog = host.DialogInit(&plugin_guid, &plugin_guid, -1, -1, dialog_width, h, nullptr, items.data(),
                                    items.size(), 0, far::FDLG_NONE, update_dialog_proc, &ui);
    if (!dialog || dialog == far::invalid_handle()) return;
    ui.dialog = dialog;
    host.DialogRun(dialog);
    host.DialogFree(dialog);
    // Cleared so that nothing later sends messages to the freed dialog.
    ui.dialog = nullptr;
}

}  // namespace tarvine
