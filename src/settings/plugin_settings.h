// Each entry's own settings (sources, permissions, commands) in a subkey of the
// plug-in's settings root named after the entry's GUID.
#pragma once

#include <string>

#include "inventory/plugin_entry.h"

namespace tarvine {

// The braced registry form, upper-case ("{?}" when the system cannot make it).
std::wstring guid_to_string(const GUID& guid);

// Overlays the stored values on the entry's current ones (a missing key leaves its
// field as it is); false when the entry has no subkey.
bool load_plugin_settings(PluginEntry& entry);

// Writes every value the entry owns, creating its subkey when needed. An entry the
// catalogue file describes keeps its stored source settings untouched.
void save_plugin_settings(const PluginEntry& entry);

}  // namespace tarvine
