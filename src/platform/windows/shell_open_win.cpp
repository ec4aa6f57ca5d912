/*
 * Opens a web address with the shell's default handler, and only an address that is_web_address
 * accepts.
 */
#include <windows.h>
#include <shellapi.h>

#include "platform/shell_open.h"

namespace platform {

void open_web_address(const std::wstring& address) {
    if (!is_web_address(address)) return;
    ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
