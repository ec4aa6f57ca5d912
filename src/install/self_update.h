// Updating the host itself and this plug-in: they cannot be replaced while the host
// runs, so a script beside the module copies the new tree once the host has closed.
#pragma once

#include <string>

#include "inventory/plugin_entry.h"

namespace tarvine {

// The command line that runs the entry's pre-install command, the self-update script
// with the two folders (both ending in a separator), the post-install command in the
// installed folder, and a pause; each step only after the one before it succeeded.
std::wstring self_update_command(const PluginEntry& entry, const std::wstring& installed_folder,
                                 const std::wstring& source_folder);

// Starts that command in the plug-in module's folder without waiting for it. True
// when the command interpreter started; sets no error text.
bool start_self_update(const PluginEntry& entry, const std::wstring& installed_folder,
                       const std::wstring& source_folder);

}  // namespace tarvine
