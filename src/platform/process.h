// Facts about the process the plug-in runs in.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The full path of the host's executable (the process's main module); false when it
// cannot be read or is longer than 260 units, the host's limit for it.
bool host_executable_path(std::wstring& path);

// Another process (never this one) running from `executable`, the host's own path: the
// first one found, by its process id. False when there is none, or when the process
// list cannot be read. Processes that cannot be looked into are passed over.
bool find_other_process_of(const std::wstring& executable, std::uint32_t& process_id);

}  // namespace platform
