// The named event as Windows' own: one per logon session by name. A NamedEvent* is the
// event's HANDLE (update_balloon_win.cpp waits on it too).
#include "platform/named_event.h"

#include <windows.h>

namespace platform {

namespace {
HANDLE handle_of(NamedEvent* event) { return reinterpret_cast<HANDLE>(event); }
}  // namespace

NamedEvent* create_named_event(const wchar_t* name, NamedEventOpen& result) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, name);
    if (!event) {
        result = NamedEventOpen::failed;
        return nullptr;
    }
    result = GetLastError() == ERROR_ALREADY_EXISTS ? NamedEventOpen::already_exists : NamedEventOpen::created;
    return reinterpret_cast<NamedEvent*>(event);
}

bool set_named_event(NamedEvent* event) { return event && SetEvent(handle_of(event)); }

WaitResult wait_named_event(NamedEvent* event, std::uint32_t milliseconds) {
    if (!event) return WaitResult::failed;
    switch (WaitForSingleObject(handle_of(event), milliseconds)) {
        case WAIT_OBJECT_0: return WaitResult::signalled;
        case WAIT_TIMEOUT: return WaitResult::timed_out;
        default: return WaitResult::failed;
    }
}

void close_named_event(NamedEvent* event) {
    if (event) CloseHandle(handle_of(event));
}

}  // namespace platform
