/*
 * Owns each Plugin through a unique_ptr and hands out raw pointers that stay valid, since growing
 * the vector moves only the pointers and no member here removes entries.
 */
#include "plugin_registry.h"

#include <algorithm>

namespace farhost {

Plugin* PluginRegistry::add(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
    return plugins_.back().get();
}

std::vector<Plugin*> PluginRegistry::all() const {
    std::vector<Plugin*> result;
    for (const auto& p : plugins_) result.push_back(p.get());
    return result;
}

// Lookups scan in insertion order; add refuses no duplicates, so a shared GUID or path finds the
// earlier plug-in.
Plugin* PluginRegistry::find(const GUID& guid) const {
    for (const auto& p : plugins_)
        if (p->global_info.Guid == guid) return p.get();
    return nullptr;
}

Plugin* PluginRegistry::find_by_path(const std::wstring& module_path) const {
    for (const auto& p : plugins_)
        if (p->module_path == module_path) return p.get();
    return nullptr;
}

bool PluginRegistry::contains(const Plugin* plugin) const {
    return std::any_of(plugins_.begin(), plugins_.end(), [plugin](const auto& p) { return p.get() == plugin; });
}

}  // namespace farhost
