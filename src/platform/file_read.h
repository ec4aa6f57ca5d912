// Reading a whole small file that other programs may have open, even for writing.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class FileReader {
public:
    FileReader() = default;
    ~FileReader() { close(); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Opens an existing file for reading, sharing it for reading and writing.
    bool open(const std::wstring& path);
    bool size(std::uint64_t& bytes) const;
    // One read of `count` bytes from the start into `bytes`; false when the read
    // fails. `bytes` then holds what was read (fewer when the file shrank).
    bool read(std::size_t count, std::string& bytes);
    void close();

private:
    std::intptr_t handle_ = -1;
};

}  // namespace platform
