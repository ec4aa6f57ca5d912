// The install run of the update dialog's marked entries: the two questions, then every
// marked entry with a found version, ordinary plug-ins first, this plug-in and the host
// last, with a progress box, Esc between entries and inside a download, a warning per
// failed entry, and the summary.
#include <chrono>
#include <exception>
#include <vector>

#include "farapi/plugin_api.h"
#include "install/installer.h"
#include "settings/global_settings.h"
#include "settings/host_settings.h"
#include "settings/local_time_seconds.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "sources/version_numbers.h"
#include "ui/install_checks.h"
#include "ui/long_operation.h"
#include "ui/message_format.h"
#include "ui/list_lines.h"
#include "ui/update_ui.h"

namespace tarvine {

namespace {

constexpr int msg_plugin_title = 0;
constexpr int msg_install_progress = 43;
constexpr int msg_install_failed = 45;
constexpr int msg_other_copy = 46;
constexpr int msg_folder_not_writable = 47;
constexpr int msg_summary = 48;
constexpr int msg_close_host = 49;

constexpr std::size_t other_copy_text_limit = 255;  // 256 with the terminator
constexpr std::size_t summary_text_limit = 63;      // 64 with the terminator
constexpr std::intptr_t second_button = 1;

// The download box is drawn again at most this often (and whenever its percentage
// changes), however small the pieces the server sends.
constexpr auto download_redraw_interval = std::chrono::milliseconds(100);

// A warning with Yes / No in which only No (the second button) lets the run go on.
bool go_on_after(const std::wstring& text) {
    const far::PluginStartupInfo& host = host_api().info;
    const auto answer = host.Message(&plugin_guid, &plugin_guid,
                                     far::FMSG_WARNING | far::FMSG_ALLINONE | far::FMSG_MB_YESNO, nullptr,
                                     reinterpret_cast<const wchar_t* const*>(text.c_str()), 0, 0);
    return answer == second_button;
}

bool has_found_version(const PluginEntry& entry) {
    return !is_zero(entry.official_version) || !is_zero(entry.custom_version);
}

void show_failure(const PluginEntry& entry, const std::wstring& error_text) {
    // The host shows each item as one line, a line feed inside it as a glyph: the error
    // text's own lines (the file concerned, the system's description) become items.
    std::vector<std::wstring> error_lines;
    std::size_t start = 0;
    for (std::size_t end; (end = error_text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        error_lines.push_back(error_text.substr(start, end - start));
    error_lines.push_back(error_text.substr(start));
    std::vector<const wchar_t*> lines{get_msg(msg_plugin_title), get_msg(msg_install_failed), entry.title.c_str()};
    for (const std::wstring& line : error_lines) lines.push_back(line.c_str());
    host_api().info.Message(&plugin_guid, &plugin_guid, far::FMSG_WARNING | far::FMSG_MB_OK, nullptr, lines.data(),
                            lines.size(), 0);
}

void record_run() {
    global_settings().last_chk = local_time_seconds();
    HostSettings settings;  // freed (SCTL_FREE) when it goes
    save_last_check(settings);
}

void show_summary(std::uint64_t installed, std::uint64_t attempted, bool self_installed) {
    const far::PluginStartupInfo& host = host_api().info;
    const std::wstring summary = format_integers(
        get_msg(msg_summary), {static_cast<std::int64_t>(installed), static_cast<std::int64_t>(attempted)},
        summary_text_limit);
    if (self_installed) {
        const std::wstring text =
            std::wstring(get_msg(msg_install_progress)) + L'\n' + summary + L'\n' + get_msg(msg_close_host);
        const auto answer = host.Message(&plugin_guid, &plugin_guid, far::FMSG_ALLINONE, nullptr,
                                         reinterpret_cast<const wchar_t* const*>(text.c_str()), 0, 2);
        if (answer == second_button) host.AdvControl(&plugin_guid, far::ACTL_QUIT, 0, nullptr);
        return;
    }
    const wchar_t* lines[] = {get_msg(msg_install_progress), summary.c_str()};
    host.Message(&plugin_guid, &plugin_guid, far::FMSG_MB_OK, nullptr, lines, 2, 0);
}

// Installs one entry with its download drawn in the progress box; Esc during the
// download stops it. `stopped` tells that the user stopped it.
bool install_entry(PluginEntry& entry, ProgressBox& progress, bool& stopped, std::wstring& error_text) {
    using clock = std::chrono::steady_clock;
    Installer installer(entry);
    std::optional<std::uint64_t> last_percent;
    clock::time_point last_drawn{};
    installer.download_progress = [&](std::uint64_t received, std::optional<std::uint64_t> size) {
        if (esc_pressed()) {
            stopped = true;
            return false;
        }
        std::optional<std::uint64_t> percent;
        if (size && *size) percent = received >= *size ? 100 : received * 100 / *size;
        const clock::time_point now = clock::now();
        if (percent != last_percent || now - last_drawn >= download_redraw_interval) {
            progress.show_download(received, size);
            last_percent = percent;
            last_drawn = now;
        }
        return true;
    };
    const bool installed = installer.install_update();
    if (!installed) error_text = installer.error_text;
    return installed;
}

}  // namespace

bool update_ui::run_install() {
    // Called from the dialog procedure: nothing may unwind through the host's dialog code.
    try {
        if (const auto other = other_host_copy()) {
            const std::wstring text = format_integers(get_msg(msg_other_copy), {*other}, other_copy_text_limit);
            if (!go_on_after(text)) return false;
        }
        if (!plugin_folder_writable() && !go_on_after(get_msg(msg_folder_not_writable))) return false;

        std::vector<PluginEntry*> list;
        PluginEntry* host_item = nullptr;
        PluginEntry* self_item = nullptr;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            far::FarListGetItem get{};
            get.StructSize = sizeof(far::FarListGetItem);
            get.ItemIndex = static_cast<std::intptr_t>(i);
            host_api().info.SendDlgMessage(dialog, far::DM_LISTGETITEM, update_dialog_item::list, &get);
            PluginEntry& entry = entries[i];
            if (!(get.Item.Flags & far::LIF_CHECKED) || !has_found_version(entry)) continue;
            if (is_host_entry(entry))
                host_item = &entry;
            else if (entry.guid == plugin_guid)
                self_item = &entry;
            else
                list.push_back(&entry);
        }
        if (self_item) list.push_back(self_item);
        if (host_item) list.push_back(host_item);
        if (list.empty()) return false;

        ProgressBox progress(get_msg(msg_install_progress), list.size());
        host_api().info.AdvControl(&plugin_guid, far::ACTL_SETPROGRESSSTATE, far::TBPS_INDETERMINATE, nullptr);

        bool completed = true;
        std::uint64_t installed = 0;
        for (PluginEntry* entry : list) {
            progress.show(entry->title);
            if (esc_pressed()) {
                completed = false;
                break;
            }
            bool stopped = false;
            std::wstring error_text;
            if (install_entry(*entry, progress, stopped, error_text)) {
                ++installed;
            } else if (stopped) {
                // The user stopped the download: nothing of it was installed, and the run
                // ends as Esc between entries ends it.
                completed = false;
                break;
            } else {
                show_failure(*entry, error_text);
            }
        }
        if (completed) {
            record_run();
            show_summary(installed, list.size(), host_item || self_item);
        }
        end_of_long_operation();
        return completed;
    } catch (const std::exception&) {
        end_of_long_operation();
        return false;
    }
}

}  // namespace tarvine
