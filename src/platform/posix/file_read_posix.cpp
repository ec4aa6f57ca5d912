/*
 * Reads a file through a POSIX descriptor kept in handle_, which close sets to -1. open replaces
 * any earlier descriptor, and size and read act on the current one. read always reads from offset
 * 0 with pread, so it never depends on or moves a file position. Every failure records the last
 * error from errno.
 */
#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/native_path.h"
#include "errno_codes.h"

namespace platform {

bool FileReader::open(const std::wstring& path) {
    // Closing first means a failed open leaves the reader closed instead of still holding the
    // previous file.
    close();
    const int fd = ::open(to_native_path(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not block
    if (fd < 0) {
        set_last_error_from_errno();
        return false;
    }
    handle_ = fd;
    return true;
}

bool FileReader::size(std::uint64_t& bytes) const {
    struct stat info {};
    if (handle_ < 0 || fstat(static_cast<int>(handle_), &info) != 0) {
        set_last_error_from_errno();
        return false;
    }
    bytes = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool FileReader::read(std::size_t count, std::string& bytes) {
    bytes.assign(count, '\0');
    std::size_t done = 0;
    // A regular file gives all it has in one read; the loop only covers interruptions.
    while (done < count) {
        // The offset equals done, so a retry continues where the last chunk ended, always counted
        // from the start of the file.
        const ssize_t got = ::pread(static_cast<int>(handle_), bytes.data() + done, count - done,
                                    static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            set_last_error_from_errno();
            bytes.clear();
            return false;
        }
        // End of file before count is still success: asking for 100 bytes of a 40-byte file
        // returns 40 bytes.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
}

void FileReader::close() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
}

}  // namespace platform
