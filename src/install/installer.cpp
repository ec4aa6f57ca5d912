#include "install/installer.h"

#include <string_view>

#include "install/archive_extractor.h"
#include "install/archive_pin_check.h"
#include "install/install_backup.h"
#include "install/self_update.h"
#include "install/work_folder.h"
#include "net/http_client.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/system_error.h"
#include "shell/error_text.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "sources/version_numbers.h"

namespace tarvine {

namespace {

constexpr std::uint32_t command_timeout_ms = 60000;
constexpr std::intptr_t cancel_button = 1;

// Where the file name of `path` starts: the host's PointToName when it has one.
std::size_t file_name_start(const std::wstring& path) {
    if (const auto point_to_name = host_api().fsf.PointToName) {
        if (const wchar_t* name = point_to_name(path.c_str())) return static_cast<std::size_t>(name - path.c_str());
    }
    std::size_t start = path.size();
    while (start > 0 && !platform::is_folder_separator(path[start - 1])) --start;
    return start;
}

// The current folder of the commands: the module path up to its last separator.
std::wstring command_folder_of(const std::wstring& module_path) {
    std::size_t end = module_path.size();
    while (end > 0 && !platform::is_folder_separator(module_path[end - 1])) --end;
    return module_path.substr(0, end);
}

std::wstring subfolder(const std::wstring& folder, const wchar_t* name) {
    return folder + name + platform::path_separator();
}

}  // namespace

bool is_self_entry(const PluginEntry& entry) { return is_host_entry(entry) || entry.guid == plugin_guid; }

std::wstring installed_folder_of(const std::wstring& module_path) {
    return module_path.substr(0, file_name_start(module_path));
}

std::wstring module_file_name(const std::wstring& module_path) { return module_path.substr(file_name_start(module_path)); }

bool Installer::install_update() {
    if (is_zero(entry.official_version) && is_zero(entry.custom_version)) {
        set_error(*this, L"Update not available");
        return false;
    }
    const bool official = is_newer(entry.official_version, entry.custom_version);
    const std::wstring& url = official ? entry.official_url : entry.custom_url;
    const PluginVersion& version = official ? entry.official_version : entry.custom_version;
    if (url.empty()) {
        set_error(*this, L"Update not available");
        return false;
    }

    std::wstring work_folder, unpacked;
    {
        // The downloaded bytes and the 7-Zip library are let go before the installed
        // files are touched.
        HttpClient client;
        client.progress = download_progress;
        HttpBody archive;
        if (!client.fetch(url, archive)) return pass_error(*this, client);
        // A pinned archive is checked before anything is unpacked or touched.
        if (!archive_matches_pin(entry.archive_pin, version, std::string_view(*archive), error_text)) return false;
        work_folder = make_work_folder(entry.title, error_text);
        if (work_folder.empty()) return false;
        // The unpacked tree and the backup of the files it replaces sit side by side,
        // so that the copy never takes the backup along.
        unpacked = subfolder(work_folder, L"unpacked");
        if (!create_directory_path(unpacked, error_text)) return false;
        ArchiveExtractor extractor;
        if (!extractor.extract_archive(std::string_view(*archive), unpacked))
            return pass_error(*this, extractor);
    }

    const std::wstring source_folder = find_module_folder(unpacked, module_file_name(entry.module_path));
    if (source_folder.empty()) {
        set_error(*this, L"Unable to determine new source path");
        return false;
    }
    const std::wstring installed_folder = installed_folder_of(entry.module_path);
    if (is_self_entry(entry)) return start_self_update(entry, installed_folder, source_folder);
    work_folder_ = work_folder;
    return install_in_place(installed_folder, source_folder);
}

bool Installer::install_in_place(const std::wstring& installed_folder, const std::wstring& source_folder) {
    const far::PluginStartupInfo& host = host_api().info;
    if (entry.loaded) {
        if (is_self_entry(entry)) {
            set_error(*this, L"Unable to unload Far/self plug-in");
            return false;
        }
        GUID guid = entry.guid;
        const std::intptr_t plugin = host.PluginsControl(nullptr, far::PCTL_FINDPLUGIN, far::PFM_GUID, &guid);
        if (plugin != 0 &&
            host.PluginsControl(reinterpret_cast<HANDLE>(plugin), far::PCTL_UNLOADPLUGIN, 0, nullptr) == 0) {
            set_error(*this, L"Unable to unload plug-in");
            return false;
        }
        entry.loaded = false;
    }

    const std::wstring command_folder = command_folder_of(entry.module_path);
    if (entry.preinst_permit && !entry.preinst_cmd.empty() &&
        !run_command(command_folder, entry.preinst_cmd, command_timeout_ms)) {
        set_error_detail(*this, L"Error executing preinstall command", entry.preinst_cmd, platform::last_error());
        return false;
    }

    if (!copy_with_retry(installed_folder, source_folder)) return false;

    if (entry.postinst_permit && !entry.postinst_cmd.empty() &&
        !run_command(command_folder, entry.postinst_cmd, command_timeout_ms)) {
        set_error_detail(*this, L"Error executing postinstall command", entry.postinst_cmd, platform::last_error());
        return false;
    }
    if (!reload()) {
        set_error(*this, L"Unable to reload plug-in");
        return false;
    }
    return true;
}

// Copies until it succeeds or the user gives up. Before the first copy every file it
// replaces is kept, so that Cancel leaves the old plug-in whole and loaded instead of
// half old, half new. A file that cannot even be read for keeping (another program
// holds it) gets the same box: Retry keeps again, Cancel changes nothing.
bool Installer::copy_with_retry(const std::wstring& installed_folder, const std::wstring& source_folder) {
    InstallBackup backup;
    const std::wstring backup_path = backup_folder();
    if (backup_path.empty()) {
        reload();
        return false;
    }

    const far::PluginStartupInfo& host = host_api().info;
    bool kept = false;
    for (;;) {
        if (!kept) {
            kept = backup.keep(source_folder, installed_folder, backup_path);
            if (!kept) pass_error(*this, backup);
        }
        if (kept && move_tree(source_folder, installed_folder, error_text)) break;

        const std::wstring text =
            std::wstring(get_msg(0)) + L"\nError updating plug-in \"" + entry.title + L"\"\n" + error_text;
        const std::intptr_t answer = host.Message(
            &plugin_guid, &plugin_guid, far::FMSG_WARNING | far::FMSG_ALLINONE | far::FMSG_MB_RETRYCANCEL, nullptr,
            reinterpret_cast<const wchar_t* const*>(text.c_str()), 0, 0);
        if (answer != cancel_button) continue;

        const std::wstring copy_error = error_text;
        backup.error_text.clear();
        if (!kept || backup.restore()) backup.discard();
        // A module that another program still holds cannot be loaded either: the user
        // learns that the plug-in is gone until the host starts again.
        const bool reloaded = reload();
        error_text = copy_error;
        if (!backup.error_text.empty()) error_text += L"\n" + backup.error_text;
        if (!reloaded) error_text += L"\nUnable to reload plug-in";
        return false;
    }
    backup.discard();
    return true;
}

// Loads the module again when it is not loaded; true when it is loaded afterwards.
bool Installer::reload() {
    if (entry.loaded) return true;
    const std::intptr_t plugin = host_api().info.PluginsControl(
        nullptr, far::PCTL_FORCEDLOADPLUGIN, far::PLT_PATH, const_cast<wchar_t*>(entry.module_path.c_str()));
    if (plugin == 0) return false;
    entry.loaded = true;
    return true;
}

// "backup" in the entry's work folder, beside the unpacked tree.
std::wstring Installer::backup_folder() {
    std::wstring folder = work_folder_.empty() ? work_folder_path(entry.title, error_text) : work_folder_;
    return folder.empty() ? folder : subfolder(folder, L"backup");
}

}  // namespace tarvine
