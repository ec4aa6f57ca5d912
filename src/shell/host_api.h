// The plug-in's copy of the host's service table and standard functions. Every call
// to the host goes through it.
#pragma once

#include "farapi/plugin_api.h"

namespace tarvine {

struct HostApi {
    far::PluginStartupInfo info{};
    far::FarStandardFunctions fsf{};
};

// The copy, of static lifetime; all zero until the host has passed its table.
HostApi& host_api();

// Copies the host's table and its standard functions; the copy's FSF points at the
// copied functions.
void copy_host_api(const far::PluginStartupInfo& startup);

// The plug-in DLL's full path, as the host passed it (empty before start-up).
const wchar_t* module_name();

// Message `id` of the plug-in's language file, in the user's language.
const wchar_t* get_msg(int id);

}  // namespace tarvine
