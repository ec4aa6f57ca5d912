// Whether a check found something newer than what is installed.
#pragma once

#include "inventory/plugin_entry.h"

namespace tarvine {

// False when neither source found a version; otherwise whether either found version
// is newer than the installed one.
bool has_update(const PluginEntry& entry);

}  // namespace tarvine
