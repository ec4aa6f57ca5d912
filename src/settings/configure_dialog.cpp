/*
 * Builds and runs the configuration dialog for the check period and the proxy, using the host's
 * dialog functions. The items are laid out from the global settings, and configure_procedure
 * enables or disables the proxy rows as the proxy box changes. After the dialog is accepted, every
 * value is read back into the global settings before the dialog is freed. Nothing is saved here.
 */
#include "settings/configure_dialog.h"

#include <array>
#include <string>

#include "settings/global_settings.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "shell/dialog_item.h"

namespace tarvine {

namespace {

// Items the dialog procedure and the read-back address.
constexpr std::intptr_t period_item = 2;
// The item indexes below are positions in the items array in configure_dialog and must follow its
// order.
constexpr std::intptr_t use_proxy_item = 4;
// The NTLM check box sits at index 5, so its check state is read from this index.
constexpr std::intptr_t first_proxy_item = 5;  // NTLM box, then address, user and password rows
// The password edit is the last proxy row, so items 5 to 11 (the labels included) are enabled
// together.
constexpr std::intptr_t last_proxy_item = 11;
constexpr std::intptr_t server_item = 7;
constexpr std::intptr_t user_item = 9;
constexpr std::intptr_t password_item = 11;
// The Cancel button's index, which DialogRun returns when it closes the dialog.
constexpr std::intptr_t cancel_item = 14;
constexpr std::size_t item_count = 15;

// Indexes of the plug-in's message strings that get_msg looks up.
constexpr int msg_title = 0, msg_ok = 1, msg_cancel = 2, msg_period = 10, msg_daily = 11, msg_weekly = 12,
              msg_never = 13, msg_use_proxy = 14, msg_proxy_address = 15, msg_ntlm = 16, msg_user = 17,
              msg_password = 18;

void* as_param(std::intptr_t value) { return reinterpret_cast<void*>(value); }

// The proxy rows are usable exactly while the proxy box is checked.
void enable_proxy_items(HANDLE dialog) {
    // The check state is passed as the enable flag, so 1 enables every proxy row and 0 disables
    // them all.
    const auto send = host_api().info.SendDlgMessage;
    const std::intptr_t checked = send(dialog, far::DM_GETCHECK, use_proxy_item, nullptr);
    for (std::intptr_t item = first_proxy_item; item <= last_proxy_item; ++item)
        send(dialog, far::DM_ENABLE, item, as_param(checked));
}

std::intptr_t WINAPI configure_procedure(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2) {
    // Runs at start so the rows match the stored use_proxy value, and again on every click of the
    // proxy box. Everything else goes to the default procedure.
    if (msg == far::DN_INITDIALOG || (msg == far::DN_BTNCLICK && param1 == use_proxy_item)) enable_proxy_items(dialog);
    return host_api().info.DefDlgProc(dialog, msg, param1, param2);
}

std::wstring item_text(HANDLE dialog, std::intptr_t index) {
    const auto* text = reinterpret_cast<const wchar_t*>(
        host_api().info.SendDlgMessage(dialog, far::DM_GETCONSTTEXTPTR, index, nullptr));
    // A null text pointer becomes an empty string, so a missing value clears the setting.
    return text ? text : L"";
}

}  // namespace

bool configure_dialog() {
    const far::PluginStartupInfo& host = host_api().info;
    // Every host function used below must exist; otherwise the dialog is not shown and the
    // settings stay as they are.
    if (!host.DialogInit || !host.DialogRun || !host.DialogFree || !host.SendDlgMessage || !host.DefDlgProc)
        return false;
    GlobalSettings& settings = global_settings();

    std::array<far::FarListItem, 3> periods{};
    periods[0].Text = get_msg(msg_daily);
    periods[1].Text = get_msg(msg_weekly);
    periods[2].Text = get_msg(msg_never);
    // A stored period outside 0 to 2 leaves no list entry selected.
    if (settings.chkperiod >= 0 && settings.chkperiod < static_cast<std::int32_t>(periods.size()))
        periods[static_cast<std::size_t>(settings.chkperiod)].Flags = far::LIF_SELECTED;
    far::FarList period_list{sizeof(far::FarList), periods.size(), periods.data()};

    const wchar_t* period_label = get_msg(msg_period);
    // The combo box starts one blank column after the label. For example, a 12-character label
    // fills columns 5 to 16, and the box starts at 18.
    const auto label_length = static_cast<std::intptr_t>(std::wstring(period_label).size());

    std::array<far::FarDialogItem, item_count> items = {
        dialog_item(far::DI_DOUBLEBOX, 3, 1, 60, 11, 0, get_msg(msg_title)),
        dialog_item(far::DI_TEXT, 5, 2, 58, 2, 0, period_label),
        dialog_item(far::DI_COMBOBOX, label_length + 6, 2, 58, 2, far::DIF_DROPDOWNLIST),
        dialog_item(far::DI_TEXT, 0, 3, 0, 3, far::DIF_SEPARATOR),
        dialog_item(far::DI_CHECKBOX, 5, 4, 58, 4, 0, get_msg(msg_use_proxy)),
        dialog_item(far::DI_CHECKBOX, 9, 5, 58, 5, 0, get_msg(msg_ntlm)),
        dialog_item(far::DI_TEXT, 9, 6, 27, 6, 0, get_msg(msg_proxy_address)),
        dialog_item(far::DI_EDIT, 27, 6, 58, 6, 0, settings.proxy_server.c_str()),
        dialog_item(far::DI_TEXT, 9, 7, 27, 7, 0, get_msg(msg_user)),
        dialog_item(far::DI_EDIT, 27, 7, 58, 7, 0, settings.proxy_user.c_str()),
        dialog_item(far::DI_TEXT, 9, 8, 27, 8, 0, get_msg(msg_password)),
        dialog_item(far::DI_PSWEDIT, 27, 8, 58, 8, 0, settings.proxy_passw.c_str()),
        dialog_item(far::DI_TEXT, 0, 9, 0, 9, far::DIF_SEPARATOR),
        dialog_item(far::DI_BUTTON, 0, 10, 0, 10, far::DIF_CENTERGROUP | far::DIF_DEFAULTBUTTON | far::DIF_FOCUS,
                    get_msg(msg_ok)),
        dialog_item(far::DI_BUTTON, 0, 10, 0, 10, far::DIF_CENTERGROUP, get_msg(msg_cancel)),
    };
    // The list must stay alive until DialogInit, because the item holds only its address.
    items[period_item].ListItems = &period_list;
    items[use_proxy_item].Selected = settings.use_proxy ? 1 : 0;
    items[first_proxy_item].Selected = settings.proxy_use_ntlm ? 1 : 0;

    HANDLE dialog = host.DialogInit(&plugin_guid, &plugin_guid, -1, -1, 64, 13, nullptr, items.data(), items.size(), 0,
                                    far::FDLG_NONE, configure_procedure, nullptr);
    // Both a null handle and the host's invalid handle mean the dialog could not be made.
    if (!dialog || dialog == far::invalid_handle()) return false;

    const std::intptr_t exit_code = host.DialogRun(dialog);
    // A negative exit code and the Cancel index both mean not accepted. Any other button counts as
    // OK.
    const bool accepted = exit_code >= 0 && exit_code != cancel_item;
    if (accepted) {
        // Read back also what is disabled: the proxy rows keep their values.
        far::FarListPos position{sizeof(far::FarListPos), 0, 0};
        // The returned list position becomes chkperiod, so 0 is daily, 1 weekly and 2 never.
        settings.chkperiod =
            static_cast<std::int32_t>(host.SendDlgMessage(dialog, far::DM_LISTGETCURPOS, period_item, &position));
        settings.use_proxy = host.SendDlgMessage(dialog, far::DM_GETCHECK, use_proxy_item, nullptr) != 0;
        settings.proxy_use_ntlm = host.SendDlgMessage(dialog, far::DM_GETCHECK, first_proxy_item, nullptr) != 0;
        settings.proxy_server = item_text(dialog, server_item);
        settings.proxy_user = item_text(dialog, user_item);
        settings.proxy_passw = item_text(dialog, password_item);
    }
    host.DialogFree(dialog);
    return accepted;
}

}  // namespace tarvine
