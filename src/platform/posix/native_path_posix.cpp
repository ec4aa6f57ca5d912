#include "platform/native_path.h"

#include "platform/codepage.h"

namespace platform {

// File names are bytes in the locale's encoding (UTF-8 here), like every other
// 8-bit text of the POSIX build.
std::filesystem::path to_native_path(const std::wstring& path) { return std::filesystem::path(wide_to_ansi(path)); }
std::wstring from_native_path(const std::filesystem::path& path) { return ansi_to_wide(path.native()); }

}  // namespace platform
