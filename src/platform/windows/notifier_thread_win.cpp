// The notifier's thread on Windows: CreateThread, with its id for PostThreadMessageW.
#include "platform/notifier_thread.h"

#include <windows.h>

#include <new>

namespace platform {

// The new thread reads body and argument from this struct as it starts, so it is filled before
// CreateThread and kept until close_native_thread.
struct NativeThread {
    void (*body)(void*) = nullptr;
    void* argument = nullptr;
    HANDLE handle = nullptr;
    DWORD id = 0;
};

namespace {
DWORD WINAPI thread_start(void* parameter) {
    auto* native = static_cast<NativeThread*>(parameter);
    native->body(native->argument);
    return 0;
}
}  // namespace

NativeThread* start_native_thread(void (*body)(void*), void* argument) {
    auto* native = new (std::nothrow) NativeThread;
    if (!native) return nullptr;
    native->body = body;
    native->argument = argument;
    // CreateThread fills the id, which post_close_to_thread needs because PostThreadMessageW
    // addresses a thread by id, not handle.
    native->handle = CreateThread(nullptr, 0, thread_start, native, 0, &native->id);
    if (!native->handle) {
        delete native;
        return nullptr;
    }
    return native;
}

void post_close_to_thread(NativeThread* native) {
    if (native) PostThreadMessageW(native->id, WM_CLOSE, 0, 0);
}

// A null thread counts as already finished; a time-out or a failed wait gives false.
bool wait_native_thread(NativeThread* native, std::uint32_t milliseconds) {
    return !native || WaitForSingleObject(native->handle, milliseconds) == WAIT_OBJECT_0;
}

bool terminate_native_thread(NativeThread* native) {
    return native && TerminateThread(native->handle, 0);
}

// Closing does not stop the thread; it only releases the handle and the struct.
void close_native_thread(NativeThread* native) {
    if (!native) return;
    CloseHandle(native->handle);
    delete native;
}

}  // namespace platform
