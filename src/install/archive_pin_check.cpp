/*
 * Decides whether a downloaded archive may be unpacked by comparing its SHA-256 with the
 * catalogue's pin for that version.
 */
#include "install/archive_pin_check.h"

#include "inventory/archive_pin.h"
#include "platform/sha256.h"

namespace tarvine {

bool archive_matches_pin(const std::optional<ArchivePin>& pin, const PluginVersion& version,
                         std::string_view archive, std::wstring& error_text) {
    if (!pin || !pin_applies(*pin, version)) return true;
    platform::Sha256Digest digest{};
    // A failed hash computation also ends on the mismatch error.
    if (platform::sha256(archive.data(), archive.size(), digest) && digest == pin->sha256) return true;
    error_text = L"Checksum mismatch";
    return false;
}

}  // namespace tarvine
