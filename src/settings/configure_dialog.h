// The configuration dialog: check period and proxy.
#pragma once

namespace tarvine {

// Runs the dialog; true when the user accepted it (the global settings then hold the
// dialog's values), false when it was cancelled (they are unchanged). Saves nothing.
bool configure_dialog();

}  // namespace tarvine
