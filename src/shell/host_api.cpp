/*
 * Keeps one static copy of the host's service table and reads the module path and messages from
 * it, giving an empty string where the host gave nothing.
 */
#include "shell/host_api.h"

#include "shell/plugin_identity.h"

namespace tarvine {

HostApi& host_api() {
    static HostApi api;
    return api;
}

void copy_host_api(const far::PluginStartupInfo& startup) {
    HostApi& api = host_api();
    api.info = startup;
    if (startup.FSF) api.fsf = *startup.FSF;
    // FSF now points into the copy. When the host passed no FSF, it points at the function table
    // as it already stood, all zero before any copy.
    api.info.FSF = &api.fsf;
}

const wchar_t* module_name() {
    const wchar_t* name = host_api().info.ModuleName;
    return name ? name : L"";
}

const wchar_t* get_msg(int id) {
    const auto& info = host_api().info;
    if (!info.GetMsg) return L"";
    const wchar_t* text = info.GetMsg(&plugin_guid, id);
    return text ? text : L"";
}

}  // namespace tarvine
