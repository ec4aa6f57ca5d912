// A minimal plug-in for the stand-in host's tests; the build gives each copy its own
// GUID, title and version.
#include "farapi/plugin_api.h"

namespace {
far::PluginStartupInfo startup{};
const wchar_t* menu_text = SAMPLE_TITLE;
constexpr GUID sample_guid = {SAMPLE_GUID_DATA1, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
}  // namespace

TARVINE_EXPORT void WINAPI GetGlobalInfoW(far::GlobalInfo* info) {
    info->StructSize = sizeof(far::GlobalInfo);
    info->MinFarVersion = {3, 0, 0, 0, far::VS_RELEASE};
    info->Version = {SAMPLE_VERSION_MAJOR, 4, 5, 600, far::VS_RELEASE};
    info->Guid = sample_guid;
    info->Title = SAMPLE_TITLE;
    info->Description = L"Sample plug-in for tests";
    info->Author = L"Tests";
}

TARVINE_EXPORT void WINAPI SetStartupInfoW(const far::PluginStartupInfo* info) { startup = *info; }

TARVINE_EXPORT void WINAPI GetPluginInfoW(far::PluginInfo* info) {
    info->StructSize = sizeof(far::PluginInfo);
    info->PluginMenu = {&sample_guid, &menu_text, 1};
}
