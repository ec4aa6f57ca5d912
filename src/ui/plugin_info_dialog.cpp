/*
 * Shows one entry's details in a dialog: each of nine rows pairs a label with a read-only,
 * selectable edit field. load_state picks the message saying whether the entry's module is in
 * memory. The dialog has no handler and its result is ignored, so it can only be closed.
 */
#include <array>
#include <string>

#include "platform/loaded_module.h"
#include "settings/plugin_settings.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "sources/version_numbers.h"
#include "ui/entry_dialogs.h"
#include "shell/dialog_item.h"

namespace tarvine {

namespace {

constexpr int msg_close = 3, msg_home_page = 20, msg_changelog = 21, msg_title = 32, msg_description = 33,
              msg_author = 34, msg_module = 35, msg_guid = 36, msg_version = 37, msg_state = 38, msg_loaded = 39,
              msg_unloaded = 40, msg_not_loaded_by_host = 41;

// The load state: the host and this plug-in are loaded while this runs; another
// plug-in is when a module of its file name is in the host's process.
int load_state(const PluginEntry& entry) {
    // An entry not marked loaded is reported unloaded without looking at the process.
    if (!entry.loaded) return msg_unloaded;
    if (is_host_entry(entry) || entry.guid == plugin_guid) return msg_loaded;
    const far::FarStandardFunctions& fsf = host_api().fsf;
    // Only the file-name part is matched; without PointToName the whole path is passed.
    const wchar_t* name = fsf.PointToName ? fsf.PointToName(entry.module_path.c_str()) : entry.module_path.c_str();
    return platform::module_loaded(name ? name : L"") ? msg_loaded : msg_not_loaded_by_host;
}

}  // namespace

void show_plugin_info(const PluginEntry& entry) {
    const far::PluginStartupInfo& host = host_api().info;
    if (!host.DialogInit) return;
    const std::wstring guid = guid_to_string(entry.guid);
    const std::wstring version = format_version(entry.installed_version);

    struct Row {
        int label;
        const wchar_t* value;
    };
    const Row rows[] = {
        {msg_title, entry.title.c_str()},
        {msg_description, entry.description.c_str()},
        {msg_author, entry.author.c_str()},
        {msg_home_page, entry.home_page_url.c_str()},
        {msg_changelog, entry.changelog_url.c_str()},
        {msg_module, entry.module_path.c_str()},
        {msg_guid, guid.c_str()},
        {msg_version, version.c_str()},
        {msg_state, get_msg(load_state(entry))},
    };
    // Values can be selected and copied, not changed.
    constexpr far::FARDIALOGITEMFLAGS value_flags = far::DIF_READONLY | far::DIF_SELECTONENTRY;

    // 21 items: the frame, two per row for nine rows (1 to 18), the separator and the Close
    // button.
    std::array<far::FarDialogItem, 21> items{};
    items[0] = dialog_item(far::DI_DOUBLEBOX, 3, 1, 70, 13, 0, entry.title.c_str());
    std::size_t next = 1;
    // Rows run from y 2 to y 10, above the separator at 11 and the button at 12, inside the
    // frame's 1 to 13.
    std::intptr_t y = 2;
    for (const Row& row : rows) {
        items[next++] = dialog_item(far::DI_TEXT, 5, y, 20, y, 0, get_msg(row.label));
        items[next++] = dialog_item(far::DI_EDIT, 20, y, 68, y, value_flags, row.value);
        ++y;
    }
    items[19] = dialog_item(far::DI_TEXT, 0, 11, 0, 11, far::DIF_SEPARATOR);
    items[20] = dialog_item(far::DI_BUTTON, 0, 12, 0, 12, far::DIF_FOCUS | far::DIF_DEFAULTBUTTON | far::DIF_CENTERGROUP,
                     get_msg(msg_close));

    // The value pointers point into entry, guid and version, which all live until DialogFree.
    HANDLE dialog = host.DialogInit(&plugin_guid, &plugin_guid, -1, -1, 74, 15, nullptr, items.data(), items.size(), 0,
                                    far::FDLG_NONE, nullptr, nullptr);
    if (!dialog || dialog == far::invalid_handle()) return;
    host.DialogRun(dialog);
    host.DialogFree(dialog);
}

}  // namespace tarvine
