#include "platform/process.h"

#include <unistd.h>

#include "platform/native_path.h"
#include "errno_codes.h"

namespace platform {

bool host_executable_path(std::wstring& path) {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        set_last_error_from_errno();
        return false;
    }
    std::wstring wide = from_native_path(std::string(buffer, static_cast<std::size_t>(length)));
    if (wide.size() >= 260) {
        set_last_error(122);  // ERROR_INSUFFICIENT_BUFFER, as the host's limit gives it
        return false;
    }
    path = std::move(wide);
    return true;
}

}  // namespace platform
