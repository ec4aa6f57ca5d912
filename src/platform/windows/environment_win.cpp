/*
 * Reads an environment variable in two calls: the first sizes it with its terminator, the second
 * copies it; an unset variable, or one set to empty text, gives nothing.
 */
#include "platform/environment.h"

#include <windows.h>

namespace platform {

std::optional<std::wstring> environment_variable(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    if (length == 0 || length >= size) return std::nullopt;
    value.resize(length);
    return value;
}

}  // namespace platform
