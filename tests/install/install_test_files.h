// Small file helpers for the installation tests: wide paths joined with the platform's
// separator, files written and read through std::filesystem.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/native_path.h"

namespace install_test {

// Adds the platform separator only between a non-empty folder and the name, and only when the
// folder lacks a trailing one: L"a" and L"b" give L"a" + separator + L"b", and L"" gives L"b".
inline std::wstring join(const std::wstring& folder, const std::wstring& name) {
    std::wstring path = folder;
    if (!path.empty() && !platform::is_path_separator(path.back())) path += platform::path_separator();
    return path + name;
}

// An empty name leaves the folder ending in one separator, ready for a file name to be appended.
inline std::wstring with_separator(const std::wstring& folder) { return join(folder, L""); }

inline std::filesystem::path native(const std::wstring& path) { return platform::to_native_path(path); }

inline void write_file(const std::wstring& path, const std::string& bytes) {
    // Missing parent folders are made first; trunc replaces any earlier content.
    std::filesystem::create_directories(native(path).parent_path());
    std::ofstream out(native(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string read_file(const std::wstring& path) {
    std::ifstream in(native(path), std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::wstring& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as existing; errors give
    // false instead of throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(native(path), error));
}

inline bool is_folder(const std::wstring& path) { return std::filesystem::is_directory(native(path)); }

// Names directly in a folder, sorted.
inline std::vector<std::wstring> names_in(const std::wstring& folder) {
    std::vector<std::wstring> names;
    for (const auto& item : std::filesystem::directory_iterator(native(folder)))
        names.push_back(platform::from_native_path(item.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

inline void remove_all(const std::wstring& folder) {
    std::error_code error;
    // The error_code swallows failures, so removing a missing folder is harmless.
    std::filesystem::remove_all(native(folder), error);
}

}  // namespace install_test
