/*
 * Turns a system error code into its message text, and gives the last error code and the HTTP
 * library's module for messages. format_message lets the system allocate the buffer and frees it
 * again. describe_system_error asks the system table first and tries the given module only when
 * that gives nothing.
 */
#include "platform/system_error.h"

#include <windows.h>

namespace platform {

namespace {

std::wstring format_message(DWORD source_flag, const void* source, std::uint32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD flags = source_flag | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    const DWORD length = FormatMessageW(flags, source, code, 0, reinterpret_cast<wchar_t*>(&buffer), 512, nullptr);
    std::wstring text;
    // A failed lookup leaves the text empty, which describe_system_error takes as "not found".
    if (length > 0 && buffer) text.assign(buffer, length);
    if (buffer) LocalFree(buffer);
    return text;
}

}  // namespace

std::wstring describe_system_error(std::uint32_t code, MessageModule module) {
    std::wstring text = format_message(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code);
    // A null module skips the second lookup, so an unknown code gives an empty string.
    if (text.empty() && module) text = format_message(FORMAT_MESSAGE_FROM_HMODULE, module, code);
    return text;
}

std::uint32_t last_error() { return GetLastError(); }

MessageModule http_message_module() { return GetModuleHandleW(L"winhttp.dll"); }

}  // namespace platform
