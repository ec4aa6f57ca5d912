// The display order of the inventory.
#pragma once

#include <string_view>

#include "inventory/plugin_entry.h"

namespace tarvine {

// Titles compared with A-Z folded onto a-z and then unit by unit by value; a prefix
// comes before the longer title.
bool title_less(std::wstring_view a, std::wstring_view b);

// Entries with the all-zero GUID (the host) first, the others by title_less.
bool entry_before(const PluginEntry& a, const PluginEntry& b);

void sort_inventory(PluginInventory& inventory);

}  // namespace tarvine
