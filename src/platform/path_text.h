// Paths as text.
#pragma once

#include <string>

namespace platform {

// The character that ends a folder name in the paths the host passes (the backslash
// on Windows).
bool is_folder_separator(wchar_t c);

}  // namespace platform
