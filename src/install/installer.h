// Installs the update of one entry: download, unpack into the entry's work folder, find
// the new module, then either replace the plug-in in place while the host unloads and
// reloads it, or hand the host itself and this plug-in to the self-update script.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "inventory/plugin_entry.h"

namespace tarvine {

class Installer {
public:
    std::wstring error_text;
    PluginEntry& entry;  // borrowed from the inventory; its `loaded` flag changes here

    explicit Installer(PluginEntry& installed_entry) : entry(installed_entry) {}

    // Handed to the download's client: told how much of the archive has arrived, on this
    // thread; returning false stops the download, which fails the installation before
    // anything is unpacked or touched.
    std::function<bool(std::uint64_t received, std::optional<std::uint64_t> total)> download_progress;

    // The whole installation of the newer of the entry's found versions.
    bool install_update();

    // Unload, pre-install command, copy of `source_folder` over `installed_folder` (both
    // ending in a separator) with Retry / Cancel, post-install command, reload. Cancel
    // puts the installed folder back as it was and reloads the old module.
    bool install_in_place(const std::wstring& installed_folder, const std::wstring& source_folder);

private:
    bool copy_with_retry(const std::wstring& installed_folder, const std::wstring& source_folder);
    bool reload();
    std::wstring backup_folder();

    std::wstring work_folder_;  // set by install_update
};

// The host (all-zero GUID) and this plug-in: installed by the self-update script.
bool is_self_entry(const PluginEntry& entry);

// The module path up to its file name (keeping the separator), and the file name.
std::wstring installed_folder_of(const std::wstring& module_path);
std::wstring module_file_name(const std::wstring& module_path);

}  // namespace tarvine
