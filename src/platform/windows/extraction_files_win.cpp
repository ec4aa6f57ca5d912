#include "platform/extraction_files.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace platform {

namespace {

IStream* as_stream(void* stream) { return static_cast<IStream*>(stream); }

}  // namespace

MemoryStream::~MemoryStream() {
    if (stream_) as_stream(stream_)->Release();
}

// The memory stream holds its own copy of the bytes.
bool MemoryStream::create(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return false;
    stream_ = SHCreateMemStream(data, static_cast<UINT>(size));
    return stream_ != nullptr;
}

std::int32_t MemoryStream::read(void* data, std::uint32_t size, std::uint32_t& processed) {
    ULONG count = 0;
    const HRESULT result = as_stream(stream_)->Read(data, size, &count);
    processed = count;
    return result;
}

std::int32_t MemoryStream::seek(std::int64_t offset, std::uint32_t origin, std::uint64_t& position) {
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER at{};
    const HRESULT result = as_stream(stream_)->Seek(move, origin, &at);
    if (SUCCEEDED(result)) position = at.QuadPart;
    return result;
}

std::int32_t MemoryStream::size(std::uint64_t& bytes) {
    STATSTG stat{};
    const HRESULT result = as_stream(stream_)->Stat(&stat, STATFLAG_NONAME);
    if (SUCCEEDED(result)) bytes = stat.cbSize.QuadPart;
    return result;
}

FileWriteStream::~FileWriteStream() {
    if (stream_) as_stream(stream_)->Release();
}

std::int32_t FileWriteStream::create(const std::wstring& path) {
    IStream* stream = nullptr;
    const HRESULT result =
        SHCreateStreamOnFileEx(path.c_str(), STGM_CREATE | STGM_WRITE, FILE_ATTRIBUTE_NORMAL, TRUE, nullptr, &stream);
    if (SUCCEEDED(result)) stream_ = stream;
    return result;
}

std::int32_t FileWriteStream::write(const void* data, std::uint32_t size, std::uint32_t& processed) {
    ULONG count = 0;
    const HRESULT result = as_stream(stream_)->Write(data, size, &count);
    processed = count;
    return result;
}

std::int32_t FileWriteStream::seek(std::int64_t offset, std::uint32_t origin, std::uint64_t& position) {
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER at{};
    const HRESULT result = as_stream(stream_)->Seek(move, origin, &at);
    if (SUCCEEDED(result)) position = at.QuadPart;
    return result;
}

std::int32_t FileWriteStream::set_size(std::uint64_t size) {
    ULARGE_INTEGER bytes;
    bytes.QuadPart = size;
    return as_stream(stream_)->SetSize(bytes);
}

wchar_t item_path_separator() { return L'\\'; }

void create_folder_tree(const std::wstring& path) { SHCreateDirectoryExW(nullptr, path.c_str(), nullptr); }

bool set_file_write_time(const std::wstring& path, std::uint64_t filetime) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(filetime);
    time.dwHighDateTime = static_cast<DWORD>(filetime >> 32);
    const bool done = SetFileTime(file, nullptr, nullptr, &time) != 0;
    CloseHandle(file);
    return done;
}

bool set_file_attributes(const std::wstring& path, std::uint32_t attributes) {
    return SetFileAttributesW(path.c_str(), attributes) != 0;
}

}  // namespace platform
