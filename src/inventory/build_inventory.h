// Builds the list of update candidates: the host, then every plug-in the host
// reports, each with its stored settings and what the local catalogue file says.
#pragma once

#include <tinyxml.h>

#include "inventory/plugin_entry.h"

namespace tarvine {

// A fresh list, sorted; never fails (what cannot be read is left out).
PluginInventory build_inventory();

// Appends at most one entry for the host's plug-in `plugin`. `catalogue` is the root
// element of the local catalogue file, or null.
void add_plugin_entry(PluginInventory& inventory, HANDLE plugin, const TiXmlElement* catalogue);

// The host's web site and its change-log page: the host entry's defaults.
inline constexpr const wchar_t* host_home_page = L"https://www.farmanager.com";
inline constexpr const wchar_t* host_changelog_page = L"https://www.farmanager.com/svn/trunk/unicode_far/changelog";

}  // namespace tarvine
