#include "platform/process.h"

#include <windows.h>

namespace platform {

bool host_executable_path(std::wstring& path) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;  // failed, or cut at the limit
    path.assign(buffer, length);
    return true;
}

}  // namespace platform
