/*
 * Loads and saves one plugin entry's own settings in a subkey of the settings root named after the
 * entry's braced GUID text. Loading only opens an existing subkey and overlays each stored value
 * on the entry's current one. Saving opens or creates the subkey, and writes the source settings
 * only for entries that are not in the local catalogue. The nightly flag is handled only for the
 * host's own entry.
 */
#include "settings/plugin_settings.h"

#include "platform/guid_text.h"
#include "settings/host_settings.h"

namespace tarvine {

std::wstring guid_to_string(const GUID& guid) {
    std::wstring text;
    // When conversion fails every such entry uses the same "{?}" name.
    return platform::guid_to_text(guid, text) ? text : L"{?}";
}

bool load_plugin_settings(PluginEntry& entry) {
    HostSettings settings;
    const std::size_t key = settings.open_subkey(HostSettings::root, guid_to_string(entry.guid).c_str());
    // Opening, not creating, keeps a load from adding empty subkeys.
    if (!key) return false;

    entry.home_page_url = settings.get_string(key, L"home_page_url", entry.home_page_url);
    entry.changelog_url = settings.get_string(key, L"changelog_url", entry.changelog_url);
    entry.official_permit = settings.get_bool(key, L"official_permit", entry.official_permit);
    entry.custom_permit = settings.get_bool(key, L"custom_permit", entry.custom_permit);
    entry.custom_dlpage = settings.get_string(key, L"custom_dlpage", entry.custom_dlpage);
    entry.custom_regexp = settings.get_string(key, L"custom_regexp", entry.custom_regexp);
    entry.preinst_permit = settings.get_bool(key, L"preinst_permit", entry.preinst_permit);
    entry.preinst_cmd = settings.get_string(key, L"preinst_cmd", entry.preinst_cmd);
    entry.postinst_permit = settings.get_bool(key, L"postinst_permit", entry.postinst_permit);
    entry.postinst_cmd = settings.get_string(key, L"postinst_cmd", entry.postinst_cmd);
    // Only the host's own entry reads far_nightly; other entries keep their current value.
    if (is_host_entry(entry)) entry.far_nightly = settings.get_bool(key, L"far_nightly", entry.far_nightly);
    return true;
}

void save_plugin_settings(const PluginEntry& entry) {
    HostSettings settings;
    const std::wstring name = guid_to_string(entry.guid);
    std::size_t key = settings.open_subkey(HostSettings::root, name.c_str());
    // Open first, so an existing subkey keeps the values this save does not write.
    if (!key) key = settings.create_subkey(HostSettings::root, name.c_str());
    if (!key) return;

    // The catalogue file wins over these at every build; storing them would only
    // hide what the user had set before.
    if (!entry.in_local_catalogue) {
        settings.set_string(key, L"home_page_url", entry.home_page_url);
        settings.set_string(key, L"changelog_url", entry.changelog_url);
        settings.set_bool(key, L"official_permit", entry.official_permit);
        settings.set_bool(key, L"custom_permit", entry.custom_permit);
        settings.set_string(key, L"custom_dlpage", entry.custom_dlpage);
        settings.set_string(key, L"custom_regexp", entry.custom_regexp);
    }
    // Permissions and install commands are written for every entry, catalogued or not.
    settings.set_bool(key, L"preinst_permit", entry.preinst_permit);
    settings.set_string(key, L"preinst_cmd", entry.preinst_cmd);
    settings.set_bool(key, L"postinst_permit", entry.postinst_permit);
    settings.set_string(key, L"postinst_cmd", entry.postinst_cmd);
    if (is_host_entry(entry)) settings.set_bool(key, L"far_nightly", entry.far_nightly);
}

}  // namespace tarvine
