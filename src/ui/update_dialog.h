// The plug-in's main window: the list of the host and its plug-ins with their installed
// and found versions, the buttons around it, and the keys of the list.
#pragma once

#include <cstdint>

#include "farapi/plugin_api.h"
#include "ui/update_ui.h"

namespace tarvine {

// The dialog's height for `entries` lines on a console of `console_rows` rows: all lines
// and nine rows around them when that leaves two console rows free, else two rows fewer
// than the console. A console too small for even one list row still gets a list of one
// row: the dialog then takes the console's whole height, at least 10 rows.
std::intptr_t update_dialog_height(std::size_t entries, std::intptr_t console_rows);

// Builds and runs the update dialog over `ui`'s entries (at least one); returns when it
// has closed.
void run_update_dialog(update_ui& ui);

std::intptr_t WINAPI update_dialog_proc(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2);

}  // namespace tarvine
