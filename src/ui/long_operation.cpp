#include "ui/long_operation.h"

#include "farapi/plugin_api.h"
#include "platform/console_input.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"

namespace tarvine {

void ProgressBox::show(const std::optional<std::wstring>& name) {
    if (name) current = name;
    const std::uint64_t percent = total ? done * 100 / total : 0;
    const far::PluginStartupInfo& host = host_api().info;

    far::ProgressValue value{sizeof(far::ProgressValue), percent, 100};
    host.AdvControl(&plugin_guid, far::ACTL_SETPROGRESSVALUE, 0, &value);

    constexpr std::size_t bar_width = 50;
    std::wstring bar(bar_width, L'\u2591');
    bar.replace(0, bar_width * percent / 100, bar_width * percent / 100, L'\u2588');

    const std::wstring shown = current.value_or(std::wstring());
    const wchar_t* lines[] = {title.c_str(), bar.c_str(), shown.c_str()};
    // No buttons: the call returns at once and the box stays drawn.
    host.Message(&plugin_guid, &plugin_guid, 0, nullptr, lines, 3, 0);
    if (name) ++done;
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
