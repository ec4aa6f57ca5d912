/*
 * Reads an environment variable through UTF-8 conversions; unset gives nullopt, unlike
 * set-but-empty.
 */
#include "platform/environment.h"

#include <cstdlib>

#include "platform/utf8.h"

namespace platform {

std::optional<std::wstring> environment_variable(const wchar_t* name) {
    const char* value = std::getenv(to_utf8(name).c_str());
    if (!value) return std::nullopt;
    return from_utf8(value);
}

}  // namespace platform
