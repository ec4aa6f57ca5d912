// Handing a web address to the desktop's opener (the browser), without waiting for it.
#pragma once

#include <string>

namespace platform {

// Opens a web address the way the desktop opens a link: ShellExecuteW on Windows; on
// POSIX the program named by the environment variable TARVINE_OPENER, else "xdg-open",
// started without a shell with the address as its one argument. Only http:// and
// https:// addresses are handed on, so that a stored address can never name a program
// or an option to run. Whether the opener succeeds is not reported.
void open_web_address(const std::wstring& address);

// Whether `address` is one open_web_address hands on.
bool is_web_address(const std::wstring& address);

}  // namespace platform
