// The update dialog's list lines and the header above its buttons, and the indices of
// the dialog items that the check and install runs address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "inventory/plugin_entry.h"

namespace tarvine {

namespace update_dialog_item {
inline constexpr std::intptr_t list = 1;       // one line per entry; LIF_CHECKED is its mark
inline constexpr std::intptr_t header = 3;     // names the entry under the cursor
inline constexpr std::intptr_t home_page = 6;  // enabled when the entry has a home page
inline constexpr std::intptr_t changelog = 7;  // enabled when the entry has a change log
inline constexpr std::intptr_t check = 9;
inline constexpr std::intptr_t install = 10;
}  // namespace update_dialog_item

// Width of the title column, and where the arrow to the found version starts.
inline constexpr std::size_t title_column = 25;
inline constexpr std::size_t version_column_end = 36;
inline constexpr std::size_t header_width = 50;

// Title (25 units, cut with "..." or padded), installed version, padding to 36, the
// arrow " \x1A " and the greater of the two found versions.
std::wstring format_line(const PluginEntry& entry);

// The header for a title: centred in 50 units, cut with "..." when too long.
std::wstring header_text(const std::wstring& title);

// Shows the header for inventory position `position` in the update dialog and enables
// the home-page and change-log buttons when the entry has those addresses.
void refresh_header(HANDLE dialog, const PluginInventory& inventory, std::size_t position);

}  // namespace tarvine
