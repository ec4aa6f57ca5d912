// Facts about the process the plug-in runs in.
#pragma once

#include <string>

namespace platform {

// The full path of the host's executable (the process's main module); false when it
// cannot be read or is longer than 260 units, the host's limit for it.
bool host_executable_path(std::wstring& path);

}  // namespace platform
