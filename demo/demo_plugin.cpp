// One plug-in of the demonstration (DEMO_INDEX picks which, DEMO_MAJOR and DEMO_MINOR
// its version): a plug-ins menu entry that shows a box with the plug-in's version, so
// that an update can be seen to have arrived.
#include <string>

#include "demo_plugins.h"

namespace {

const demo::DemoPlugin& self = demo::demo_plugins[DEMO_INDEX];
far::PluginStartupInfo startup{};
const wchar_t* menu_text = self.title;

}  // namespace

TARVINE_EXPORT void WINAPI GetGlobalInfoW(far::GlobalInfo* info) {
    info->StructSize = sizeof(far::GlobalInfo);
    info->MinFarVersion = {3, 0, 0, 0, far::VS_RELEASE};
    info->Version = {DEMO_MAJOR, DEMO_MINOR, 0, 0, far::VS_RELEASE};
    info->Guid = self.guid;
    info->Title = self.title;
    info->Description = self.text;
    info->Author = L"Tarvine demo";
}

TARVINE_EXPORT void WINAPI SetStartupInfoW(const far::PluginStartupInfo* info) { startup = *info; }

TARVINE_EXPORT void WINAPI GetPluginInfoW(far::PluginInfo* info) {
    info->StructSize = sizeof(far::PluginInfo);
    info->PluginMenu = {&self.guid, &menu_text, 1};
}

TARVINE_EXPORT HANDLE WINAPI OpenW(const far::OpenInfo*) {
    if (!startup.Message) return nullptr;
    const std::wstring version = L"Version " + std::to_wstring(DEMO_MAJOR) + L"." + std::to_wstring(DEMO_MINOR);
    const wchar_t* const lines[] = {self.title, self.text, version.c_str(), L"OK"};
    startup.Message(&self.guid, &self.guid, far::FMSG_NONE, nullptr, lines, 4, 1);
    return nullptr;
}
