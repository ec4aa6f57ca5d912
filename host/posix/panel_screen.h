// The host's own screens: the blue panel listing the loaded plug-ins with the key bar
// under it, and the host's menus (the plug-ins menu, the configuration menu). Laid out
// into Screens; on the panel the shades name its parts:
//   plain   panel text and frames          focused  the panel's title, key-bar labels
//   cursor  column headings                field    key-bar numbers
#pragma once

#include <string>
#include <vector>

#include "plugin_registry.h"
#include "screen.h"

namespace farhost {

struct PanelLine {
    std::wstring title;
    std::wstring version;  // "a.b.c.d"
    std::wstring file;     // the module's file name
};

// One line per plug-in the host knows, in the registry's order.
std::vector<PanelLine> panel_lines(const PluginRegistry& plugins);

// The smallest console the panel screen is laid out in.
constexpr int panel_min_width = 40;
constexpr int panel_min_height = 8;

// The whole console: the panel above, the key bar on the last row.
Screen layout_panel(const std::vector<PanelLine>& lines, int width, int height);
// The key bar alone, one row of `width` cells.
Screen layout_key_bar(int width);

// A host menu: a framed list with `title`, the cursor line shaded `cursor`.
Screen layout_menu(const std::wstring& title, const std::vector<std::wstring>& entries, int cursor);

}  // namespace farhost
