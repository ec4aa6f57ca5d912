// The streams and file calls of archive extraction. Results are HRESULT values (0 is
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

// The separator the system's paths are joined with.
wchar_t item_path_separator();

// Creates `path` and every missing parent; the outcome is for the caller to ignore.
void create_folder_tree(const std::wstring& path);

// Opens an existing file for writing and sets its last-write time (a FILETIME value);
// a folder or a file that cannot be opened for writing is left alone.
bool set_file_write_time(const std::wstring& path, std::uint64_t filetime);

// Sets Windows file attributes (only the low attribute bits are meaningful here).
bool set_file_attributes(const std::wstring& path, std::uint32_t attributes);

}  // namespace platform
