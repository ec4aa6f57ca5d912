// The process environment.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The value of variable `name`, or nothing when it is not set.
std::optional<std::wstring> environment_variable(const wchar_t* name);

}  // namespace platform
