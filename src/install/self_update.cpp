/*
 * Builds and starts the command that replaces the host and this plug-in from outside the running
 * process. self_update_command chains the permitted pre-install command, the script call with the
 * source and installed folders in quotes, the permitted post-install command and a pause, joined
 * by &&. start_self_update runs that command from the module's folder.
 */
#include "install/self_update.h"

#include "install/work_folder.h"
#include "platform/command_interpreter.h"
#include "platform/path_text.h"
#include "shell/host_api.h"

namespace tarvine {

std::wstring self_update_command(const PluginEntry& entry, const std::wstring& installed_folder,
                                 const std::wstring& source_folder) {
    std::wstring command;
    if (entry.preinst_permit && !entry.preinst_cmd.empty()) command += entry.preinst_cmd + L" && ";
    command += platform::self_update_script_call();
    command += L" \"";
    command += source_folder;
    command += L"\" \"";
    command += installed_folder;
    command += L'"';
    if (entry.postinst_permit && !entry.postinst_cmd.empty())
        command += L" &&  pushd \"" + installed_folder + L"\" && " + entry.postinst_cmd;
    command += L" &&  pause";
    return command;
}

bool start_self_update(const PluginEntry& entry, const std::wstring& installed_folder,
                       const std::wstring& source_folder) {
    // The script is named without a path: it runs in the plug-in module's own folder.
    std::wstring folder = module_name();
    // Trims the module path to just after its last separator, so "C:\p\x.dll" becomes "C:\p\".
    std::size_t end = folder.size();
    while (end > 0 && !platform::is_folder_separator(folder[end - 1])) --end;
    folder.resize(end);
    return run_command(folder, self_update_command(entry, installed_folder, source_folder), 0);
}

}  // namespace tarvine
