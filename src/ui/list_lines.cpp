/*
 * Builds the update dialog's text: format_line lays out one list line per entry in fixed columns,
 * header_text centres a title to the header width, and refresh_header shows the header for one
 * inventory position and enables or disables the home-page and change-log buttons for that entry.
 */
#include "ui/list_lines.h"

#include "shell/host_api.h"
#include "sources/version_numbers.h"

namespace tarvine {

std::wstring format_line(const PluginEntry& entry) {
    std::wstring line;
    // A 30-unit title becomes its first 22 units plus "...", exactly 25. A 10-unit title gets 15
    // spaces.
    if (entry.title.size() > title_column)
        line = entry.title.substr(0, title_column - 3) + L"...";
    else
        line = entry.title + std::wstring(title_column - entry.title.size(), L' ');
    line += format_version(entry.installed_version);
    // A version string that runs past the column gets no padding, so the arrow then moves right.
    if (line.size() < version_column_end) line.append(version_column_end - line.size(), L' ');
    line += L" \x1A ";
    // The custom version is shown unless is_newer says the official one is newer.
    const PluginVersion& found =
        is_newer(entry.official_version, entry.custom_version) ? entry.official_version : entry.custom_version;
    line += format_version(found);
    return line;
}

std::wstring header_text(const std::wstring& title) {
    std::wstring text;
    if (title.size() < header_width) text.assign(header_width / 2 - title.size() / 2, L' ');
    text += title;
    if (text.size() > header_width) text = text.substr(0, header_width - 3) + L"...";
    if (text.size() < header_width) text.append(header_width - text.size(), L' ');
    return text;
}

void refresh_header(HANDLE dialog, const PluginInventory& inventory, std::size_t position) {
    const auto send = host_api().info.SendDlgMessage;
    if (!send || position >= inventory.size()) return;
    const PluginEntry& entry = inventory[position];
    // The host copies the text it is given, so a local string will do.
    const std::wstring text = header_text(entry.title);
    send(dialog, far::DM_SETTEXTPTR, update_dialog_item::header, const_cast<wchar_t*>(text.c_str()));
    send(dialog, far::DM_ENABLE, update_dialog_item::home_page,
         reinterpret_cast<void*>(static_cast<std::intptr_t>(entry.home_page_url.empty() ? 0 : 1)));
    send(dialog, far::DM_ENABLE, update_dialog_item::changelog,
         reinterpret_cast<void*>(static_cast<std::intptr_t>(entry.changelog_url.empty() ? 0 : 1)));
}

}  // namespace tarvine
