/*
 * Windows streams for archive extraction: an in-memory read stream and a file write stream, each
 * wrapping a COM IStream whose HRESULTs pass through as int32. create must succeed before the
 * other calls, which use the stream unchecked; each destructor releases the stream it holds.
 */
#include "platform/extraction_files.h"

#include <windows.h>
#include <objidl.h>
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
    // SHCreateMemStream takes a 32-bit length, so anything larger is refused rather than cut
    // short.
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

// `origin` goes to IStream::Seek as is, so it must be one of its STREAM_SEEK values; `position` is
// written only on success.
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
    // STGM_CREATE makes the file, replacing one already at `path`; the stream is kept only on
    // success.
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

// The size goes to IStream::SetSize unchanged, so the file can be grown or cut to an exact length.
std::int32_t FileWriteStream::set_size(std::uint64_t size) {
    ULARGE_INTEGER bytes;
    bytes.QuadPart = size;
    return as_stream(stream_)->SetSize(bytes);
}

}  // namespace platform
