/*
 * Reads files on Windows: the handle is kept as an integer, -1 when closed, and the file is opened
 * for reading while others may still read or write it.
 */
#include "platform/file_read.h"

#include <windows.h>

namespace platform {

namespace {
HANDLE as_handle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
}  // namespace

bool FileReader::open(const std::wstring& path) {
    close();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool FileReader::size(std::uint64_t& bytes) const {
    LARGE_INTEGER size{};
    if (handle_ == -1 || !GetFileSizeEx(as_handle(handle_), &size) || size.QuadPart < 0) return false;
    bytes = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

// Reads at most `count` bytes at the current position; `bytes` is sized first and then shrunk to
// what arrived, so at end of file it comes back empty with success. Counts above 32 bits fail.
bool FileReader::read(std::size_t count, std::string& bytes) {
    bytes.assign(count, '\0');
    DWORD got = 0;
    if (count > MAXDWORD || !ReadFile(as_handle(handle_), bytes.data(), static_cast<DWORD>(count), &got, nullptr)) {
        bytes.clear();
        return false;
    }
    bytes.resize(got);
    return true;
}

void FileReader::close() {
    if (handle_ != -1) CloseHandle(as_handle(handle_));
    handle_ = -1;
}

}  // namespace platform
