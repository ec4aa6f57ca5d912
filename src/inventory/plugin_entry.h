// One update candidate (the host, with the all-zero GUID, or one plug-in) and the
// ordered list of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/native_types.h"
#include "platform/sha256.h"

namespace tarvine {

// Versions read from text are signed 32-bit values widened; versions the host reports
// are unsigned 32-bit values widened without sign.
struct PluginVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t revision = 0;
    std::int64_t build = 0;
};

// The SHA-256 the local catalogue file expects of the archive of one version.
struct ArchivePin {
    PluginVersion version;
    platform::Sha256Digest sha256;
};

struct PluginEntry {
    explicit PluginEntry(const GUID& id) : guid(id) {}

    bool in_local_catalogue = false;  // the catalogue file's pd section describes it
    bool loaded = true;
    GUID guid;
    std::wstring title;
    std::wstring module_path;  // the DLL; the executable for the host entry
    std::wstring description;
    std::wstring author;
    std::wstring home_page_url;
    std::wstring changelog_url;
    PluginVersion installed_version;
    PluginVersion official_version;  // found by the official source in the last check
    PluginVersion custom_version;    // found on the custom download page in the last check
    bool far_nightly = false;        // host entry only
    bool official_permit = true;
    std::wstring official_url;
    bool custom_permit = false;
    std::wstring custom_dlpage;
    std::wstring custom_regexp;
    std::wstring custom_url;
    bool preinst_permit = false;
    std::wstring preinst_cmd;
    bool postinst_permit = false;
    std::wstring postinst_cmd;
    std::optional<ArchivePin> archive_pin;  // from the local catalogue file, if it pins one
};

// Host first, then plug-ins by title; other parts address entries by position.
using PluginInventory = std::vector<PluginEntry>;

inline constexpr GUID zero_guid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline bool is_host_entry(const PluginEntry& entry) { return entry.guid == zero_guid; }

}  // namespace tarvine
