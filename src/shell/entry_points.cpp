// The seven functions the host calls. Each is thin and hands over to the code that does
// the work. No exception leaves them: the host would show a crash report and offer to
// end its own process. One that arrives here (out of memory, out of threads) ends the
// call as if nothing had been done.
#include "farapi/plugin_api.h"
#include "inventory/build_inventory.h"
#include "settings/configure_dialog.h"
#include "settings/global_settings.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "ui/tray_notifier.h"
#include "ui/update_dialog.h"
#include "ui/update_ui.h"

using namespace tarvine;

TARVINE_EXPORT void WINAPI GetGlobalInfoW(far::GlobalInfo* info) noexcept {
    info->StructSize = sizeof(far::GlobalInfo);
    info->MinFarVersion = min_host_version;
    info->Version = plugin_version;
    info->Guid = plugin_guid;
    info->Title = plugin_title;
    info->Description = plugin_description;
    info->Author = plugin_author;
}

TARVINE_EXPORT void WINAPI SetStartupInfoW(const far::PluginStartupInfo* startup) noexcept {
    copy_host_api(*startup);
    try {
        load_global_settings();
    } catch (...) {
        global_settings() = {};  // the defaults, as when the store cannot be read
    }
    try {
        start_notifier_if_due();
    } catch (...) {
        // No background check this time; nothing is shown at start-up.
    }
}

TARVINE_EXPORT void WINAPI GetPluginInfoW(far::PluginInfo* info) noexcept {
    // The menu text is fetched anew on every call (the user may have switched the
    // language) and must outlive the call.
    static const wchar_t* menu_text = nullptr;
    menu_text = get_msg(0);

    info->StructSize = sizeof(far::PluginInfo);
    info->Flags |= far::PF_PRELOAD;  // start-up runs when the host starts
    info->PluginMenu = {&plugin_guid, &menu_text, 1};
    info->PluginConfig = {&plugin_guid, &menu_text, 1};
}

TARVINE_EXPORT HANDLE WINAPI OpenW(const far::OpenInfo*) noexcept {
    // Nothing may escape into the host: it would offer to unload the plug-in.
    try {
        stop_notifier();
        PluginInventory inventory = build_inventory();
        if (!inventory.empty()) {
            update_ui ui(inventory);
            run_update_dialog(ui);
        }
    } catch (...) {
    }
    return nullptr;  // no panel is opened
}

TARVINE_EXPORT std::intptr_t WINAPI ConfigureW(const far::ConfigureInfo*) noexcept {
    try {
        stop_notifier();
        if (configure_dialog()) save_global_settings();
    } catch (...) {
    }
    return 0;
}

TARVINE_EXPORT void WINAPI ExitFARW(const far::ExitInfo*) noexcept {
    try {
        stop_notifier();
    } catch (...) {
    }
}

// The main thread's turn after the notifier thread's ACTL_SYNCHRO.
TARVINE_EXPORT std::intptr_t WINAPI ProcessSynchroEventW(const far::ProcessSynchroEventInfo* info) noexcept {
    try {
        return process_notifier_synchro(info);
    } catch (...) {
        return 0;
    }
}
