/*
 * Builds the inventory from the host's own version and from the plug-ins the host lists. The local
 * catalogue file is read once, and its root element is passed to each step. The host entry comes
 * first. Each plug-in is then asked for its information and dropped when the catalogue's "std"
 * section names it; otherwise it is filled from its stored settings and then from the catalogue's
 * "pd" section. Entries are appended in the host's listing order, and sort_inventory orders them
 * at the end.
 */
#include "inventory/build_inventory.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "inventory/archive_pin.h"
#include "inventory/inventory_order.h"
#include "inventory/local_catalogue.h"
#include "platform/guid_text.h"
#include "platform/process.h"
#include "settings/plugin_settings.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "shell/text.h"

namespace tarvine {

namespace {

// Each part is widened to 64 bits, so unsigned values from the host never turn negative.
PluginVersion from_host(const far::VersionInfo& v) {
    return {static_cast<std::int64_t>(v.Major), static_cast<std::int64_t>(v.Minor),
            static_cast<std::int64_t>(v.Revision), static_cast<std::int64_t>(v.Build)};
}

// A null attribute, or text that is not a GUID, compares unequal.
bool guid_text_equals(const char* text, const GUID& guid) {
    GUID parsed{};
    return text && platform::text_to_guid(ansi_to_wide(text), parsed) && parsed == guid;
}

// The catalogue file's "std" section names the plug-in.
bool left_out(const TiXmlElement* catalogue, const GUID& guid) {
    const TiXmlElement* std_list = catalogue ? catalogue->FirstChildElement("std") : nullptr;
    if (!std_list) return false;
    for (const TiXmlElement* mod = std_list->FirstChildElement("mod"); mod; mod = mod->NextSiblingElement("mod")) {
        GUID parsed{};
        // In the "std" section the GUID is the element's text, not a "guid" attribute as in the
        // "pd" section.
        const auto text = element_text(*mod);
        if (text && platform::text_to_guid(*text, parsed) && parsed == guid) return true;
    }
    return false;
}

// Applies the first "mod" of the "pd" section that describes the entry.
void apply_description(const TiXmlElement* catalogue, PluginEntry& entry) {
    const TiXmlElement* descriptions = catalogue ? catalogue->FirstChildElement("pd") : nullptr;
    if (!descriptions) return;
    for (const TiXmlElement* mod = descriptions->FirstChildElement("mod"); mod; mod = mod->NextSiblingElement("mod")) {
        if (!guid_text_equals(mod->Attribute("guid"), entry.guid)) continue;
        if (auto home = child_text(*mod, "homepage")) entry.home_page_url = std::move(*home);
        if (auto changelog = child_text(*mod, "changelog")) entry.changelog_url = std::move(*changelog);
        auto page = child_text(*mod, "dlpage64");
        auto expression = child_text(*mod, "dlrgex64");
        if (page && expression) {  // one without the other is of no use
            entry.custom_permit = true;
            entry.custom_dlpage = std::move(*page);
            entry.custom_regexp = std::move(*expression);
        }
        // The pin is replaced even when the element has no valid pin, which leaves the entry with
        // none.
        entry.archive_pin = read_archive_pin(*mod);
        entry.in_local_catalogue = true;
        // Only the first matching element is applied; later elements for the same GUID are
        // ignored.
        return;
    }
}

void add_host_entry(PluginInventory& inventory) {
    std::wstring executable;
    // Without the executable path or the host's version, no host entry is added at all.
    if (!platform::host_executable_path(executable)) return;
    const auto adv_control = host_api().info.AdvControl;
    far::VersionInfo version{};
    if (!adv_control || !adv_control(&plugin_guid, far::ACTL_GETFARMANAGERVERSION, 0, &version)) return;

    PluginEntry host(zero_guid);
    host.installed_version = from_host(version);
    host.module_path = executable;
    host.title = L"Far Manager";
    host.description = L"File and archive manager";
    host.author = L"Eugene Roshal & Far Group";
    host.home_page_url = host_home_page;
    host.changelog_url = host_changelog_page;
    // The defaults above are set before the stored settings are loaded.
    load_plugin_settings(host);
    inventory.push_back(std::move(host));
}

}  // namespace

void add_plugin_entry(PluginInventory& inventory, HANDLE plugin, const TiXmlElement* catalogue) {
    const auto plugins_control = host_api().info.PluginsControl;
    if (!plugins_control) return;
    // The first call, made with no buffer, returns the size needed; zero or less means the plug-in
    // is skipped.
    const std::intptr_t size = plugins_control(plugin, far::PCTL_GETPLUGININFORMATION, 0, nullptr);
    if (size <= 0) return;
    // Room for at least the structure itself, aligned for the pointers in it.
    const std::size_t bytes = std::max(static_cast<std::size_t>(size), sizeof(far::FarGetPluginInformation));
    // bytes / sizeof(max_align_t) + 1 elements always cover `bytes`: for 100 bytes and a 16-byte
    // max_align_t that is 7 elements, or 112 bytes.
    std::vector<std::max_align_t> buffer(bytes / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<far::FarGetPluginInformation*>(buffer.data());
    info->StructSize = sizeof(far::FarGetPluginInformation);
    // A failed second call or a missing GInfo drops the plug-in without a message.
    if (!plugins_control(plugin, far::PCTL_GETPLUGININFORMATION, size, info) || !info->GInfo) return;

    const far::GlobalInfo& global = *info->GInfo;
    if (left_out(catalogue, global.Guid)) return;

    PluginEntry entry(global.Guid);
    entry.installed_version = from_host(global.Version);
    // Null strings from the host become empty text.
    entry.module_path = info->ModuleName ? info->ModuleName : L"";
    entry.title = global.Title ? global.Title : L"";
    entry.description = global.Description ? global.Description : L"";
    entry.author = global.Author ? global.Author : L"";
    load_plugin_settings(entry);
    // After the stored settings, so the file wins over them.
    apply_description(catalogue, entry);
    inventory.push_back(std::move(entry));
}

PluginInventory build_inventory() {
    PluginInventory inventory;
    TiXmlDocument document;
    // `document` owns every element that `catalogue` reaches, so it lives until the end of this
    // function. A failed load gives a null root, and every catalogue step then does nothing.
    const TiXmlElement* catalogue = load_local_catalogue(document) ? document.RootElement() : nullptr;

    add_host_entry(inventory);

    const auto plugins_control = host_api().info.PluginsControl;
    // The first call, made with no array, returns the count of plug-ins.
    const std::intptr_t count = plugins_control ? plugins_control(nullptr, far::PCTL_GETPLUGINS, 0, nullptr) : 0;
    if (count > 0) {
        inventory.reserve(inventory.size() + static_cast<std::size_t>(count));
        std::vector<HANDLE> handles(static_cast<std::size_t>(count), nullptr);
        const std::intptr_t listed = plugins_control(nullptr, far::PCTL_GETPLUGINS, count, handles.data());
        // If the second call lists nothing, no plug-in is added; handles it left null are skipped
        // in the loop.
        if (listed > 0) {
            for (HANDLE plugin : handles)
                if (plugin) add_plugin_entry(inventory, plugin, catalogue);
        }
    }

    // Sorting last puts the host first whatever the order of pushes.
    sort_inventory(inventory);
    return inventory;
}

}  // namespace tarvine
