// The install run of the update dialog's marked entries. The installer that it drives
// is not part of this build yet: until then the run installs nothing and leaves the
// dialog open.
#include "ui/update_ui.h"

namespace tarvine {

bool update_ui::run_install() { return false; }

}  // namespace tarvine
