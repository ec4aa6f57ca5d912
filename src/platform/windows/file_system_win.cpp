/*
 * Thin wrappers over the Windows file API, each returning whether the system call succeeded so the
 * reason stays in the thread's last error. DirectorySearch keeps the find handle between start and
 * next, start closing any search still open, and close releases it.
 */
#include "platform/file_system.h"

#include <windows.h>
#include <shlobj.h>

namespace platform {

namespace {

// Links are reported from the reparse-point attribute, so junctions and symbolic links alike
// count; a link to a folder is both a directory and a link.
void fill_entry(const WIN32_FIND_DATAW& data, DirectoryEntry& entry) {
    entry.name = data.cFileName;
    entry.is_directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.is_link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Splits the 64-bit tick count into FILETIME's two 32-bit halves, e.g. 0x100000002 gives high 1,
// low 2.
FILETIME as_filetime(std::uint64_t value) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

}  // namespace

bool temporary_path(std::wstring& path) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    if (length == 0) return false;
    // GetTempPathW returns the size it needs, terminator included, when the buffer is too small,
    // so a length of MAX_PATH or more is a failure, not a path.
    if (length >= MAX_PATH) {  // the buffer was too small: the length asked for
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    path.assign(buffer, length);
    return true;
}

// Any colon counts, so a drive path like C:\x is absolute while a UNC path, having no colon, is
// not.
bool is_absolute_local_path(const std::wstring& path) { return path.find(L':') != std::wstring::npos; }

bool is_path_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

wchar_t path_separator() { return L'\\'; }

bool DirectorySearch::start(const std::wstring& pattern, DirectoryEntry& first) {
    close();
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    handle_ = search;
    fill_entry(data, first);
    return true;
}

bool DirectorySearch::next(DirectoryEntry& entry) {
    WIN32_FIND_DATAW data;
    if (handle_ == nullptr || !FindNextFileW(static_cast<HANDLE>(handle_), &data)) return false;
    fill_entry(data, entry);
    return true;
}

void DirectorySearch::close() {
    if (handle_ != nullptr) FindClose(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

bool create_directory(const std::wstring& path) { return CreateDirectoryW(path.c_str(), nullptr) != 0; }

bool remove_directory(const std::wstring& path) { return RemoveDirectoryW(path.c_str()) != 0; }

bool delete_file(const std::wstring& path) { return DeleteFileW(path.c_str()) != 0; }

// A junction or a directory symbolic link is removed as a folder, which removes the
// link and leaves its target alone; a file symbolic link as a file.
bool remove_link(const std::wstring& path, bool is_directory) {
    return is_directory ? RemoveDirectoryW(path.c_str()) != 0 : DeleteFileW(path.c_str()) != 0;
}

bool is_link(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool copy_file(const std::wstring& source, const std::wstring& destination) {
    return CopyFileW(source.c_str(), destination.c_str(), FALSE) != 0;
}

// Creates every missing folder on the way to `path`; whether it succeeded is not reported.
void create_folder_tree(const std::wstring& path) { SHCreateDirectoryExW(nullptr, path.c_str(), nullptr); }

bool set_file_write_time(const std::wstring& path, std::uint64_t filetime) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const FILETIME time = as_filetime(filetime);
    const BOOL done = SetFileTime(file, nullptr, nullptr, &time);
    // The error is kept across CloseHandle, which could overwrite it, so a failed SetFileTime
    // reports its own reason.
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!done) SetLastError(error);
    return done != 0;
}

bool set_file_attributes(const std::wstring& path, std::uint32_t attributes) {
    return SetFileAttributesW(path.c_str(), attributes) != 0;
}

std::uint32_t file_attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

}  // namespace platform
