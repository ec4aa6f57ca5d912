/*
 * On Windows a filesystem path holds wide text natively, so both directions are plain conversions.
 */
#include "platform/native_path.h"

namespace platform {

std::filesystem::path to_native_path(const std::wstring& path) { return std::filesystem::path(path); }
std::wstring from_native_path(const std::filesystem::path& path) { return path.wstring(); }

}  // namespace platform
