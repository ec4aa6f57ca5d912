// A stop signal that other processes of the same user can see: Windows' named event,
// and a per-user lock file elsewhere. Only its existence is seen across processes; the
// signal itself serves the process that created it.
#pragma once

#include <cstdint>

namespace platform {

struct NamedEvent;

enum class NamedEventOpen { created, already_exists, failed };

// Creates the auto-reset, initially unsignalled event `name`. `already_exists` means
// another process of the user holds one; the handle is returned all the same and stays
// open until closed. Null only with `failed`.
NamedEvent* create_named_event(const wchar_t* name, NamedEventOpen& result);

// Signals it: the next wait (or the one in progress) ends with `signalled`.
bool set_named_event(NamedEvent* event);

enum class WaitResult { signalled, timed_out, failed };

// Waits up to `milliseconds`; a signalled event is reset by the wait that sees it.
WaitResult wait_named_event(NamedEvent* event, std::uint32_t milliseconds);

// Closes the handle (a held lock is released). Exactly once per handle.
void close_named_event(NamedEvent* event);

}  // namespace platform
