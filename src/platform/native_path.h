// Wide paths as the operating system's own file-name strings.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

std::filesystem::path to_native_path(const std::wstring& path);
std::wstring from_native_path(const std::filesystem::path& path);

}  // namespace platform
