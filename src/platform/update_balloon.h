// The notice that updates wait: a balloon from an icon in Windows' notification area,
// a desktop notification over the D-Bus session bus elsewhere.
#pragma once

#include <string>

#include "platform/named_event.h"

namespace platform {

// Title, icon and time-out of the notice.
inline constexpr const wchar_t* balloon_title = L"Far Tarvine";
inline constexpr unsigned balloon_timeout_ms = 5000;

// Shows `text` and returns once the notice is gone: after its time-out, when the user
// dismisses it, or as soon as `stop` is signalled (or, on Windows, a WM_CLOSE reaches
// the thread). `module_path` is the plug-in file whose icon is shown. Fails silently.
void show_update_balloon(const std::wstring& text, NamedEvent* stop, const std::wstring& module_path);

}  // namespace platform
