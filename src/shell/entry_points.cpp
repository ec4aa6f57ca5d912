// The six functions the host calls. Each is thin and hands over to the code that does
// the work.
#include "farapi/plugin_api.h"
#include "inventory/build_inventory.h"
#include "settings/configure_dialog.h"
#include "settings/global_settings.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "ui/update_dialog.h"
#include "ui/update_ui.h"

using namespace tarvine;

TARVINE_EXPORT void WINAPI GetGlobalInfoW(far::GlobalInfo* info) {
    info->StructSize = sizeof(far::GlobalInfo);
    info->MinFarVersion = min_host_version;
    info->Version = plugin_version;
    info->Guid = plugin_guid;
    info->Title = plugin_title;
    info->Description = plugin_description;
    info->Author = plugin_author;
}

TARVINE_EXPORT void WINAPI SetStartupInfoW(const far::PluginStartupInfo* startup) {
    copy_host_api(*startup);
    load_global_settings();
    // Still to come here: starting the background notifier when the check period has
    // passed.
}

TARVINE_EXPORT void WINAPI GetPluginInfoW(far::PluginInfo* info) {
    // The menu text is fetched anew on every call (the user may have switched the
    // language) and must outlive the call.
    static const wchar_t* menu_text = nullptr;
    menu_text = get_msg(0);

    info->StructSize = sizeof(far::PluginInfo);
    info->Flags |= far::PF_PRELOAD;  // start-up runs when the host starts
    info->PluginMenu = {&plugin_guid, &menu_text, 1};
    info->PluginConfig = {&plugin_guid, &menu_text, 1};
}

TARVINE_EXPORT HANDLE WINAPI OpenW(const far::OpenInfo*) {
    // Still to come here: stopping the background notifier first.
    // Nothing may escape into the host: it would offer to unload the plug-in.
    try {
        PluginInventory inventory = build_inventory();
        if (!inventory.empty()) {
            update_ui ui(inventory);
            run_update_dialog(ui);
        }
    } catch (...) {
    }
    return nullptr;  // no panel is opened
}

TARVINE_EXPORT std::intptr_t WINAPI ConfigureW(const far::ConfigureInfo*) {
    // Still to come here: stopping the background notifier first.
    try {
        if (configure_dialog()) save_global_settings();
    } catch (...) {
    }
    return 0;
}

TARVINE_EXPORT void WINAPI ExitFARW(const far::ExitInfo*) {
    // Not built yet: will stop the background notifier.
}
