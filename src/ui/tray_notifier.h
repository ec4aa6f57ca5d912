// The background check after start-up: a thread that waits, has the host's main thread
// build the inventory (ACTL_SYNCHRO), checks every entry one after the other and shows
// a balloon when at least one has an update. It installs nothing, changes no setting
// and records nothing.
#pragma once

#include <cstdint>

#include "farapi/plugin_api.h"

namespace tarvine {

// Start-up: creates the named stop event and starts the thread when the period has
// passed since the last install run and no other process of the user runs a notifier.
// Main thread; nothing is shown, whatever happens.
void start_notifier_if_due();

// Ends the thread (if one runs) and releases its handles: signals the stop event,
// aborts the request in flight, asks a shown balloon to close and waits up to 3 s,
// then (Windows only) terminates it. Main thread; more than once is harmless.
void stop_notifier();

// The host's main thread answering the thread's ACTL_SYNCHRO: builds the inventory and
// fetches the balloon's message for it. Always 0.
std::intptr_t process_notifier_synchro(const far::ProcessSynchroEventInfo* info);

// The name of the stop event: one notifier per user session.
inline constexpr const wchar_t* notifier_event_name = L"tarvine_upnotify_stop_event";

}  // namespace tarvine
