// The streams of archive extraction (the folders, times and attributes of its items
// go through file_system.h). Results are HRESULT values (0 is
// success; Windows error codes as 0x8007xxxx), as the 7-Zip library expects them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The archive's bytes as a seekable stream (a Windows memory stream on Windows, which
// holds its own copy; elsewhere the bytes are read in place and must outlive it).
class MemoryStream {
public:
    MemoryStream() = default;
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    bool create(const std::uint8_t* data, std::size_t size);
    std::int32_t read(void* data, std::uint32_t size, std::uint32_t& processed);
    // Origin 0 from the start, 1 from the current position, 2 from the end.
    std::int32_t seek(std::int64_t offset, std::uint32_t origin, std::uint64_t& position);
    std::int32_t size(std::uint64_t& bytes);

private:
    void* stream_ = nullptr;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
};

// One output file, created or overwritten, never through a link.
class FileWriteStream {
public:
    FileWriteStream() = default;
    ~FileWriteStream();
    FileWriteStream(const FileWriteStream&) = delete;
    FileWriteStream& operator=(const FileWriteStream&) = delete;

    std::int32_t create(const std::wstring& path);
    std::int32_t write(const void* data, std::uint32_t size, std::uint32_t& processed);
    std::int32_t seek(std::int64_t offset, std::uint32_t origin, std::uint64_t& position);
    std::int32_t set_size(std::uint64_t size);

private:
    void* stream_ = nullptr;
    int descriptor_ = -1;
};

}  // namespace platform
