// `tarvine-host --interactive`: the host with a user at a terminal. Only the POSIX
// build has a terminal front end; elsewhere this says so and fails.
#pragma once

#include <string>
#include <vector>

#include "stand_in_host.h"

namespace farhost {

// Loads `modules` and runs the panel screen until the user (or a plug-in) quits;
// the process's exit status.
int run_interactive(const HostOptions& options, const std::vector<std::wstring>& modules);

}  // namespace farhost
