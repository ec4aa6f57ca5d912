#include "ui/long_operation.h"

#include "farapi/plugin_api.h"
#include "platform/console_input.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"

namespace tarvine {

namespace {

constexpr std::size_t bar_width = 50;

// `percent` of the bar's width in full blocks, the rest in light shade.
std::wstring bar_of(std::uint64_t percent) {
    std::wstring bar(bar_width, L'\u2591');
    bar.replace(0, bar_width * percent / 100, bar_width * percent / 100, L'\u2588');
    return bar;
}

// "1 234 567": digits in groups of three, which read the same in every language.
std::wstring grouped(std::uint64_t number) {
    std::wstring digits = std::to_wstring(number);
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, 1, L' ');
    return digits;
}

}  // namespace

void ProgressBox::show(const std::optional<std::wstring>& name) {
    if (name) current = name;
    draw(share_done(), std::nullopt);
    if (name) ++done;
}

void ProgressBox::show_download(std::uint64_t received, std::optional<std::uint64_t> size) {
    draw(share_done(), download_line(received, size));
}

void ProgressBox::redraw() { draw(drawn_percent_, drawn_download_); }

std::uint64_t ProgressBox::share_done() const { return total ? done * 100 / total : 0; }

void ProgressBox::draw(std::uint64_t percent, std::optional<std::wstring> download) {
    drawn_percent_ = percent;
    drawn_download_ = std::move(download);
    const far::PluginStartupInfo& host = host_api().info;

    far::ProgressValue value{sizeof(far::ProgressValue), percent, 100};
    host.AdvControl(&plugin_guid, far::ACTL_SETPROGRESSVALUE, 0, &value);

    const std::wstring bar = bar_of(percent);
    const std::wstring shown = current.value_or(std::wstring());
    const wchar_t* lines[] = {title.c_str(), bar.c_str(), shown.c_str(),
                              drawn_download_ ? drawn_download_->c_str() : nullptr};
    // No buttons: the call returns at once and the box stays drawn.
    host.Message(&plugin_guid, &plugin_guid, 0, nullptr, lines, drawn_download_ ? 4 : 3, 0);
}

std::wstring download_line(std::uint64_t received, std::optional<std::uint64_t> size) {
    if (!size || *size == 0) return grouped(received);
    // A server may send more than it announced: the bar stops at full.
    // (The client ends a body long before received * 100 could overflow.)
    const std::uint64_t percent = received >= *size ? 100 : received * 100 / *size;
    return bar_of(percent) + L' ' + std::to_wstring(percent) + L'%';
}

bool esc_pressed() { return platform::esc_key_pressed(); }

void end_of_long_operation() {
    const far::PluginStartupInfo& host = host_api().info;
    host.AdvControl(&plugin_guid, far::ACTL_PROGRESSNOTIFY, 0, nullptr);
    host.AdvControl(&plugin_guid, far::ACTL_SETPROGRESSSTATE, far::TBPS_NOPROGRESS, nullptr);
    host.PanelControl(far::panel_active(), far::FCTL_REDRAWPANEL, 0, nullptr);
    host.PanelControl(far::panel_passive(), far::FCTL_REDRAWPANEL, 0, nullptr);
}

}  // namespace tarvine
