// The background notifier's thread: a native thread with a handle that can be waited
// for and, on Windows, a message queue that can be asked to close.
#pragma once

#include <cstdint>

namespace platform {

struct NativeThread;

// Starts `body(argument)` at once. Null when no thread could be made.
NativeThread* start_native_thread(void (*body)(void*), void* argument);

// Asks the thread's message loop to end (WM_CLOSE to the thread on Windows; nothing
// elsewhere, where the thread has no message queue).
void post_close_to_thread(NativeThread* thread);

// Waits up to `milliseconds` for the thread to end; true when it has.
bool wait_native_thread(NativeThread* thread, std::uint32_t milliseconds);

// The last resort after a wait timed out: true when the thread was ended by force
// (Windows). False where no thread can be ended safely from outside (POSIX); the
// caller then waits for it without limit.
bool terminate_native_thread(NativeThread* thread);

// Releases the handle; the thread must have ended (or been terminated). Exactly once.
void close_native_thread(NativeThread* thread);

}  // namespace platform
