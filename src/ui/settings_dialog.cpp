/*
 * Edits one entry's update settings in a dialog. run builds the items from the entry and hands
 * itself to DialogInit as dialog data. On acceptance it reads every item back into the entry and
 * saves it. The dialog procedure fetches that data on each event: it enables or disables fields as
 * their check boxes change, and it refuses a close while a permitted source or command is
 * incomplete. The item order in run must match the settings_dialog_item indices that every helper
 * uses.
 */
#include <array>
#include <string>

#include "settings/plugin_settings.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "sources/regex_engine.h"
#include "sources/version_numbers.h"
#include "ui/entry_dialogs.h"
#include "shell/dialog_item.h"

namespace tarvine {

namespace {

namespace item_index = settings_dialog_item;

// Message numbers in the language file, passed to get_msg.
constexpr int msg_title = 0, msg_ok = 1, msg_cancel = 2, msg_settings_of = 19, msg_home_page = 20,
              msg_changelog = 21, msg_official = 22, msg_nightly = 23, msg_custom = 24, msg_custom_page = 25,
              msg_custom_regexp = 26, msg_preinst = 27, msg_postinst = 28, msg_no_page = 29, msg_bad_regexp = 30,
              msg_no_command = 31;

std::intptr_t send(HANDLE dialog, far::FARMESSAGE message, std::intptr_t param1, void* param2 = nullptr) {
    return host_api().info.SendDlgMessage(dialog, message, param1, param2);
}

void enable(HANDLE dialog, std::intptr_t index, bool enabled) {
    send(dialog, far::DM_ENABLE, index, reinterpret_cast<void*>(static_cast<std::intptr_t>(enabled ? 1 : 0)));
}

bool checked(HANDLE dialog, std::intptr_t index) { return send(dialog, far::DM_GETCHECK, index) != 0; }

std::wstring text_of(HANDLE dialog, std::intptr_t index) {
    // The pointer belongs to the host's item, so the text is copied; a null answer gives an empty
    // string.
    const auto* text = reinterpret_cast<const wchar_t*>(send(dialog, far::DM_GETCONSTTEXTPTR, index));
    return text ? text : L"";
}

far::FARDIALOGITEMFLAGS disabled_unless(bool condition) { return condition ? 0 : far::DIF_DISABLE; }

void warn(int message) {
    const wchar_t* lines[] = {get_msg(msg_title), get_msg(message)};
    host_api().info.Message(&plugin_guid, &plugin_guid, far::FMSG_WARNING | far::FMSG_MB_OK, nullptr, lines, 2, 0);
}

// The first incomplete permitted source or command, as the message that names it;
// 0 when everything is complete.
int first_problem(HANDLE dialog) {
    // Checks run in item order, so with custom checked and both of its fields empty, the missing
    // page is reported and not the pattern.
    if (checked(dialog, item_index::custom)) {
        if (text_of(dialog, item_index::custom_page).empty()) return msg_no_page;
        const std::wstring pattern = text_of(dialog, item_index::custom_regexp);
        // An empty pattern is reported as a bad one and is not passed to the compile check.
        if (pattern.empty() || !wide_pattern_compiles(pattern)) return msg_bad_regexp;
    }
    // Both commands share one message, so the warning does not say which one is missing.
    if (checked(dialog, item_index::preinst) && text_of(dialog, item_index::preinst_cmd).empty()) return msg_no_command;
    if (checked(dialog, item_index::postinst) && text_of(dialog, item_index::postinst_cmd).empty())
        return msg_no_command;
    return 0;
}

std::intptr_t handle_event(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2) {
    const far::PluginStartupInfo& host = host_api().info;
    if (msg == far::DN_INITDIALOG) {
        // param2 here is the settings_ui passed as DialogInit's last argument; storing it lets
        // later events find the entry.
        send(dialog, far::DM_SETDLGDATA, 0, param2);
        return host.DefDlgProc(dialog, msg, param1, param2);
    }
    auto* ui = reinterpret_cast<settings_ui*>(send(dialog, far::DM_GETDLGDATA, 0));
    // Events that arrive before the data is set go straight to the default handling.
    if (!ui) return host.DefDlgProc(dialog, msg, param1, param2);
    const PluginEntry& entry = ui->entry;

    if (msg == far::DN_BTNCLICK) {
        // For a check box, param2 carries its new state: 0 cleared, non-zero checked.
        const bool now_checked = reinterpret_cast<std::intptr_t>(param2) != 0;
        switch (param1) {
            case item_index::official:
                // For a plug-in entry the nightly box is disabled from the start and stays so.
                if (is_host_entry(entry)) enable(dialog, item_index::nightly, now_checked);
                break;
            case item_index::custom:
                enable(dialog, item_index::custom_page_label, now_checked);
                enable(dialog, item_index::custom_regexp_label, now_checked);
                // The labels follow the box alone. The fields also need the entry to be outside
                // the local catalogue, matching the custom_field flags set in run.
                enable(dialog, item_index::custom_page, now_checked && !entry.in_local_catalogue);
                enable(dialog, item_index::custom_regexp, now_checked && !entry.in_local_catalogue);
                break;
            case item_index::preinst:
                enable(dialog, item_index::preinst_cmd, now_checked);
                break;
            case item_index::postinst:
                enable(dialog, item_index::postinst_cmd, now_checked);
                break;
            default:
                break;
        }
    } else if (msg == far::DN_CLOSE && param1 >= 0 && param1 != item_index::cancel) {
        // Accepting: every permitted source and command must be complete.
        if (const int problem = first_problem(dialog)) {
            // Returning 0 refuses the close and keeps the dialog open for correction. A negative
            // param1 (closing without a button) and Cancel skip the check.
            warn(problem);
            return 0;
        }
    }
    return host.DefDlgProc(dialog, msg, param1, param2);
}

}  // namespace

std::intptr_t WINAPI settings_dialog_proc(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2) {
    // Nothing may unwind through the host's dialog code.
    try {
        return handle_event(dialog, msg, param1, param2);
    } catch (...) {
        // After an exception the event still gets the host's default handling, so the dialog keeps
        // working.
        return host_api().info.DefDlgProc(dialog, msg, param1, param2);
    }
}

bool settings_ui::run() {
    const far::PluginStartupInfo& host = host_api().info;
    if (!host.DialogInit) return false;
    // Entries in the local catalogue keep their addresses: the home page and change log are
    // read-only, and the custom fields stay disabled even when custom is permitted.
    const bool catalogued = entry.in_local_catalogue;
    const bool plugin = !is_host_entry(entry);
    const far::FARDIALOGITEMFLAGS read_only = catalogued ? far::DIF_READONLY : 0;
    const far::FARDIALOGITEMFLAGS custom_field = disabled_unless(!catalogued && entry.custom_permit);

    // For example: message 19, a space, the title, " (v.", the installed version and ")".
    const std::wstring title = std::wstring(get_msg(msg_settings_of)) + L" " + entry.title + L" (v." +
                               format_version(entry.installed_version) + L")";
    // 22 items whose order fixes the indices: frame, two address rows, separator, official and
    // nightly boxes, separator, custom box with page and pattern rows, separator, both command
    // boxes with their fields, separator, OK and Cancel.
    std::array<far::FarDialogItem, 22> items = {
        dialog_item(far::DI_DOUBLEBOX, 3, 1, 70, 20, 0, title.c_str()),
        dialog_item(far::DI_TEXT, 5, 2, 20, 2, 0, get_msg(msg_home_page)),
        dialog_item(far::DI_EDIT, 20, 2, 68, 2, read_only, entry.home_page_url.c_str()),
        dialog_item(far::DI_TEXT, 5, 3, 20, 3, 0, get_msg(msg_changelog)),
        dialog_item(far::DI_EDIT, 20, 3, 68, 3, read_only, entry.changelog_url.c_str()),
        dialog_item(far::DI_TEXT, 0, 4, 0, 4, far::DIF_SEPARATOR, nullptr),
        dialog_item(far::DI_CHECKBOX, 5, 5, 68, 5, 0, get_msg(msg_official), entry.official_permit),
        dialog_item(far::DI_CHECKBOX, 9, 6, 68, 6, plugin ? far::DIF_DISABLE : 0, get_msg(msg_nightly), entry.far_nightly),
        dialog_item(far::DI_TEXT, 0, 7, 0, 7, far::DIF_SEPARATOR, nullptr),
        dialog_item(far::DI_CHECKBOX, 5, 8, 68, 8, 0, get_msg(msg_custom), entry.custom_permit),
        dialog_item(far::DI_TEXT, 9, 9, 68, 9, disabled_unless(entry.custom_permit), get_msg(msg_custom_page)),
        dialog_item(far::DI_EDIT, 9, 10, 68, 10, custom_field, entry.custom_dlpage.c_str()),
        dialog_item(far::DI_TEXT, 9, 11, 68, 11, disabled_unless(entry.custom_permit), get_msg(msg_custom_regexp)),
        dialog_item(far::DI_EDIT, 9, 12, 68, 12, custom_field, entry.custom_regexp.c_str()),
        dialog_item(far::DI_TEXT, 0, 13, 0, 13, far::DIF_SEPARATOR, nullptr),
        dialog_item(far::DI_CHECKBOX, 5, 14, 68, 14, 0, get_msg(msg_preinst), entry.preinst_permit),
        dialog_item(far::DI_EDIT, 9, 15, 68, 15, disabled_unless(entry.preinst_permit), entry.preinst_cmd.c_str()),
        dialog_item(far::DI_CHECKBOX, 5, 16, 68, 16, 0, get_msg(msg_postinst), entry.postinst_permit),
        dialog_item(far::DI_EDIT, 9, 17, 68, 17, disabled_unless(entry.postinst_permit), entry.postinst_cmd.c_str()),
        dialog_item(far::DI_TEXT, 0, 18, 0, 18, far::DIF_SEPARATOR, nullptr),
        dialog_item(far::DI_BUTTON, 0, 19, 0, 19, far::DIF_FOCUS | far::DIF_DEFAULTBUTTON | far::DIF_CENTERGROUP,
             get_msg(msg_ok)),
        dialog_item(far::DI_BUTTON, 0, 19, 0, 19, far::DIF_CENTERGROUP, get_msg(msg_cancel)),
    };

    // Passing this makes it the param2 of DN_INITDIALOG, where handle_event stores it as dialog
    // data.
    dialog = host.DialogInit(&plugin_guid, &plugin_guid, -1, -1, 74, 22, nullptr, items.data(), items.size(), 0,
                             far::FDLG_NONE, settings_dialog_proc, this);
    if (!dialog || dialog == far::invalid_handle()) return false;
    const std::intptr_t result = host.DialogRun(dialog);
    // This is the same test as in DN_CLOSE, so an accepted result has already passed
    // first_problem.
    const bool accepted = result >= 0 && result != item_index::cancel;
    // The items are read before DialogFree, while the handle is still valid.
    if (accepted) {
        // Read back whatever the items' state: a disabled field keeps what it holds.
        entry.home_page_url = text_of(dialog, item_index::home_page);
        entry.changelog_url = text_of(dialog, item_index::changelog);
        entry.official_permit = checked(dialog, item_index::official);
        entry.far_nightly = checked(dialog, item_index::nightly);
        entry.custom_permit = checked(dialog, item_index::custom);
        entry.custom_dlpage = text_of(dialog, item_index::custom_page);
        entry.custom_regexp = text_of(dialog, item_index::custom_regexp);
        entry.preinst_permit = checked(dialog, item_index::preinst);
        entry.preinst_cmd = text_of(dialog, item_index::preinst_cmd);
        entry.postinst_permit = checked(dialog, item_index::postinst);
        entry.postinst_cmd = text_of(dialog, item_index::postinst_cmd);
        // Only an accepted dialog changes entry or writes settings; Cancel or Esc leaves both as
        // they were.
        save_plugin_settings(entry);
    }
    host.DialogFree(dialog);
    // This is false also when DialogInit is missing or fails, so callers cannot tell those cases
    // from a cancel.
    return accepted;
}

}  // namespace tarvine
