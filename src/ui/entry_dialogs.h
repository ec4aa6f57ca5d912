// The two dialogs about one entry, opened from the update dialog: its settings (sources,
// permissions, commands), checked before they are accepted and then saved, and a
// read-only view of what is known about it.
#pragma once

#include <cstdint>

#include "farapi/plugin_api.h"
#include "inventory/plugin_entry.h"

namespace tarvine {

class settings_ui {
public:
    explicit settings_ui(PluginEntry& edited) : entry(edited) {}

    // Shows the settings dialog; true when the user accepted it, the entry was changed
    // and its settings saved. Cancel and Esc change nothing.
    bool run();

    PluginEntry& entry;
    HANDLE dialog = far::invalid_handle();
};

// The settings dialog's procedure; its parameter is the settings_ui.
std::intptr_t WINAPI settings_dialog_proc(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2);

// Shows the information dialog for the entry; returns when it is closed.
void show_plugin_info(const PluginEntry& entry);

namespace settings_dialog_item {
inline constexpr std::intptr_t home_page = 2, changelog = 4, official = 6, nightly = 7, custom = 9,
                                custom_page_label = 10, custom_page = 11, custom_regexp_label = 12,
                                custom_regexp = 13, preinst = 15, preinst_cmd = 16, postinst = 17,
                                postinst_cmd = 18, ok = 20, cancel = 21;
}  // namespace settings_dialog_item

}  // namespace tarvine
