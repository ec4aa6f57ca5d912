// System error descriptions. Codes are Windows error codes on every platform: the
// POSIX layer maps its errno values onto them (see posix/errno_codes.h).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A loaded module whose message table knows codes the system table does not
// (WinHTTP's). Null means none.
using MessageModule = const void*;

// The system's description of `code`, or, when the system knows none, the one in
// `module`'s message table. Empty when neither knows it. Trailing line breaks are
// left as the system wrote them.
std::wstring describe_system_error(std::uint32_t code, MessageModule module);

// The thread's last system error code, right after a failing platform call.
std::uint32_t last_error();

}  // namespace platform

namespace platform {

// The message module that describes the HTTP transport's own error codes (12001 and up).
MessageModule http_message_module();

}  // namespace platform
