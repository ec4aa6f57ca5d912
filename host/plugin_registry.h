// The plug-ins the host knows: each module, loaded or not, with its identity.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "farapi/plugin_api.h"
#include "language_file.h"
#include "platform/dynamic_library.h"

namespace farhost {

struct Plugin {
    std::wstring module_path;
    platform::DynamicLibrary library;
    bool loaded = false;

    // GlobalInfo with texts the host owns.
    far::GlobalInfo global_info{};
    std::wstring title, description, author;

    // What the plug-in registered in GetPluginInfoW (pointers into the plug-in).
    far::PluginInfo plugin_info{};

    LanguageFile language;

    far::GetGlobalInfoFn get_global_info = nullptr;
    far::SetStartupInfoFn set_startup_info = nullptr;
    far::GetPluginInfoFn get_plugin_info = nullptr;
    far::OpenFn open = nullptr;
    far::ConfigureFn configure = nullptr;
    far::ExitFn exit = nullptr;
    far::ProcessSynchroEventFn process_synchro_event = nullptr;
};

class PluginRegistry {
public:
    // Handles the host gives out are the Plugin addresses; they stay valid (and the
    // module listed) after an unload, as the host lists unloaded plug-ins too.
    Plugin* add(std::unique_ptr<Plugin> plugin);
    std::vector<Plugin*> all() const;
    Plugin* find(const GUID& guid) const;
    Plugin* find_by_path(const std::wstring& module_path) const;
    bool contains(const Plugin* plugin) const;

private:
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace farhost
