// Who the plug-in is, as the host sees it.
#pragma once

#include "farapi/plugin_api.h"

namespace tarvine {

// {6A3E2F17-9C4B-4D8E-A1F5-3B7C2D9E0F41}: passed wherever the host asks for the
// plug-in's, a dialog's or a message's GUID.
inline constexpr GUID plugin_guid = {0x6A3E2F17, 0x9C4B, 0x4D8E, {0xA1, 0xF5, 0x3B, 0x7C, 0x2D, 0x9E, 0x0F, 0x41}};

inline constexpr const wchar_t* plugin_title = L"Tarvine";
inline constexpr const wchar_t* plugin_description = L"Autoupdate for Far and plug-ins";
inline constexpr const wchar_t* plugin_author = L"The Tarvine developers";

inline constexpr far::VersionInfo min_host_version = {3, 0, 0, 3258, far::VS_RELEASE};
inline constexpr far::VersionInfo plugin_version = {3, 18, 0, 3258, far::VS_RELEASE};

}  // namespace tarvine
