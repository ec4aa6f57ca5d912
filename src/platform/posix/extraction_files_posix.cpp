/*
 * Streams for archive extraction that return HRESULT-style codes. MemoryStream reads archive bytes
 * in place and does not own them, so they must outlive it; FileWriteStream owns a file descriptor
 * and closes it on destruction. Seek origins 0, 1 and 2 mean start, current position and end.
 */
#include "platform/extraction_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errno_codes.h"
#include "platform/native_path.h"

namespace platform {

namespace {

constexpr std::int32_t kOk = 0;
constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057);

// Failure bit and facility 7 over the low 16 bits of the mapped code: ENOENT maps to 2, giving
// 0x80070002.
std::int32_t result_from_errno(int error) {
    return static_cast<std::int32_t>(0x80070000u | (windows_code_from_errno(error) & 0xFFFF));
}

}  // namespace

MemoryStream::~MemoryStream() = default;

// The bytes are read where they are: no copy of the archive is made.
bool MemoryStream::create(const std::uint8_t* data, std::size_t size) {
    data_ = data;
    size_ = size;
    position_ = 0;
    return true;
}

// At or past the end, nothing is copied and the call still succeeds with processed 0.
std::int32_t MemoryStream::read(void* data, std::uint32_t size, std::uint32_t& processed) {
    const std::size_t left = position_ < size_ ? size_ - position_ : 0;
    const std::size_t count = size < left ? size : left;
    if (count) std::memcpy(data, data_ + position_, count);
    position_ += count;
    processed = static_cast<std::uint32_t>(count);
    return kOk;
}

// Seeking past the end is allowed and only makes later reads return 0 bytes. Example: with
// position 40, offset -50 from the current position gives -10, which fails and leaves the position
// unchanged.
std::int32_t MemoryStream::seek(std::int64_t offset, std::uint32_t origin, std::uint64_t& position) {
    std::int64_t base = 0;
    if (origin == 1) base = static_cast<std::int64_t>(position_);
    else if (origin == 2) base = static_cast<std::int64_t>(size_);
    else if (origin != 0) return kInvalidArgument;
    const std::int64_t target = base + offset;
    if (target < 0) return static_cast<std::int32_t>(0x80030019);  // STG_E_INVALIDFUNCTION
    position_ = static_cast<std::size_t>(target);
    position = position_;
    return kOk;
}

std::int32_t MemoryStream::size(std::uint64_t& bytes) {
    bytes = size_;
    return kOk;
}

FileWriteStream::~FileWriteStream() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

// O_NOFOLLOW: a link already in the item's place is never written through.
std::int32_t FileWriteStream::create(const std::wstring& path) {
    // O_TRUNC empties an existing file; the 0666 mode is reduced by the process umask.
    descriptor_ = ::open(to_native_path(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    return descriptor_ >= 0 ? kOk : result_from_errno(errno);
}

std::int32_t FileWriteStream::write(const void* data, std::uint32_t size, std::uint32_t& processed) {
    processed = 0;
    const char* bytes = static_cast<const char*>(data);
    // Short writes are repeated until all bytes are written, and EINTR retries. On any other
    // error, processed holds the bytes already written.
    while (processed < size) {
        const ssize_t written = ::write(descriptor_, bytes + processed, size - processed);
        if (written < 0) {
            if (errno == EINTR) continue;
            return result_from_errno(errno);
        }
        processed += static_cast<std::uint32_t>(written);
    }
    return kOk;
}

std::int32_t FileWriteStream::seek(std::int64_t offset, std::uint32_t origin, std::uint64_t& position) {
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return kInvalidArgument;
    const off_t at = ::lseek(descriptor_, offset, whence);
    if (at < 0) return result_from_errno(errno);
    position = static_cast<std::uint64_t>(at);
    return kOk;
}

// ftruncate shortens the file or extends it with zero bytes; the file offset does not move.
std::int32_t FileWriteStream::set_size(std::uint64_t size) {
    return ::ftruncate(descriptor_, static_cast<off_t>(size)) == 0 ? kOk : result_from_errno(errno);
}

}  // namespace platform
