#include "platform/extraction_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "errno_codes.h"
#include "platform/native_path.h"

namespace platform {

namespace {

constexpr std::int32_t kOk = 0;
constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057);
constexpr std::uint32_t kReadOnly = 0x1;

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

std::int32_t MemoryStream::read(void* data, std::uint32_t size, std::uint32_t& processed) {
    const std::size_t left = position_ < size_ ? size_ - position_ : 0;
    const std::size_t count = size < left ? size : left;
    if (count) std::memcpy(data, data_ + position_, count);
    position_ += count;
    processed = static_cast<std::uint32_t>(count);
    return kOk;
}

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
    descriptor_ = ::open(to_native_path(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    return descriptor_ >= 0 ? kOk : result_from_errno(errno);
}

std::int32_t FileWriteStream::write(const void* data, std::uint32_t size, std::uint32_t& processed) {
    processed = 0;
    const char* bytes = static_cast<const char*>(data);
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

std::int32_t FileWriteStream::set_size(std::uint64_t size) {
    return ::ftruncate(descriptor_, static_cast<off_t>(size)) == 0 ? kOk : result_from_errno(errno);
}

wchar_t item_path_separator() { return L'/'; }

void create_folder_tree(const std::wstring& path) {
    std::error_code ignored;
    std::filesystem::create_directories(to_native_path(path), ignored);
}

// Opened for writing like the Windows call, so a folder (EISDIR) keeps its time.
bool set_file_write_time(const std::wstring& path, std::uint64_t filetime) {
    const int descriptor = ::open(to_native_path(path).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return false;
    constexpr std::uint64_t kUnixEpoch = 116444736000000000ull;  // 1970-01-01 as FILETIME
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    if (filetime >= kUnixEpoch) {
        times[1].tv_sec = static_cast<time_t>((filetime - kUnixEpoch) / 10000000);
        times[1].tv_nsec = static_cast<long>((filetime - kUnixEpoch) % 10000000 * 100);
    } else {
        times[1].tv_sec = 0;
        times[1].tv_nsec = 0;
    }
    const bool done = ::futimens(descriptor, times) == 0;
    ::close(descriptor);
    return done;
}

// Only the read-only attribute has a meaning here: it takes the write permissions away
// from a file (a folder stays writable, so its later items can still be written).
bool set_file_attributes(const std::wstring& path, std::uint32_t attributes) {
    const auto native = to_native_path(path);
    struct stat info {};
    if (::lstat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    mode_t mode = info.st_mode & 07777;
    if (attributes & kReadOnly) mode &= ~static_cast<mode_t>(0222);
    else mode |= S_IWUSR;
    return ::chmod(native.c_str(), mode) == 0;
}

}  // namespace platform
