// The POSIX layer reports failures with Windows error codes, the common currency of
// error texts on every platform.
#pragma once

#include <cstdint>

namespace platform {

// The nearest Windows error code for an errno value (ERROR_GEN_FAILURE, 31, when
// none is near).
std::uint32_t windows_code_from_errno(int error);

// Records `code` as the calling thread's last error (what last_error() returns).
void set_last_error(std::uint32_t code);

// Maps errno and records it; for use right after a failing POSIX call.
void set_last_error_from_errno();

}  // namespace platform
