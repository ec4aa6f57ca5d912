// The two tests the install run makes before it installs anything.
#pragma once

#include <cstdint>
#include <optional>

namespace tarvine {

// Another copy of the host running from the same executable: its process id. Nothing
// when there is none, or when the host's path or the process list cannot be had.
std::optional<std::uint32_t> other_host_copy();

// Whether a test file beside the plug-in's module could be created and deleted again.
bool plugin_folder_writable();

}  // namespace tarvine
