// The downloaded archive against the hash the local catalogue file pins for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inventory/plugin_entry.h"

namespace tarvine {

// True when `archive`, the download of `version`, may be unpacked: no pin, a pin for
// another version, or bytes whose SHA-256 is the pinned one. Otherwise false with
// "Checksum mismatch" in `error_text` (also when the hash cannot be computed, since
// then nothing vouches for the bytes).
bool archive_matches_pin(const std::optional<ArchivePin>& pin, const PluginVersion& version,
                         std::string_view archive, std::wstring& error_text);

}  // namespace tarvine
