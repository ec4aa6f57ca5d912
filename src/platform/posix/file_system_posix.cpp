// Files and folders on POSIX, reporting the Windows error codes the core expects.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/native_path.h"
#include "platform/system_error.h"
#include "errno_codes.h"

namespace platform {

namespace {

// Windows error numbers set directly, for refusals that have no errno of their own.
constexpr std::uint32_t error_access_denied = 5;
constexpr std::uint32_t error_no_more_files = 18;
constexpr std::uint32_t error_invalid_name = 123;

std::string native(const std::wstring& path) { return to_native_path(path).string(); }

// Returning false lets callers write `return call() == 0 || fail_from_errno();`.
bool fail_from_errno() {
    set_last_error_from_errno();
    return false;
}

bool fail_with(std::uint32_t code) {
    set_last_error(code);
    return false;
}

// The heap object behind DirectorySearch::handle_ owns the open DIR, and close frees both.
struct Search {
    DIR* dir = nullptr;
};

// Reads the next entry of `dir`; the type comes from lstat, so a link is seen as a
// link (and as a folder when it points to one, as Windows reports it).
bool read_entry(DIR* dir, DirectoryEntry& entry) {
    // readdir returns null both at the end and on error, so errno is cleared first to tell them
    // apart; the end is reported as error_no_more_files.
    errno = 0;
    const dirent* item = readdir(dir);
    if (item == nullptr) return errno == 0 ? fail_with(error_no_more_files) : fail_from_errno();
    entry.name = from_native_path(item->d_name);
    entry.is_directory = false;
    entry.is_link = false;
    struct stat info {};
    // If lstat fails, the entry is still returned with both flags false.
    if (fstatat(dirfd(dir), item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        entry.is_link = S_ISLNK(info.st_mode);
        if (entry.is_link) {
            struct stat target {};
            // For a dangling link the second stat fails, so is_link is true and is_directory is
            // false.
            entry.is_directory = fstatat(dirfd(dir), item->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        } else {
            entry.is_directory = S_ISDIR(info.st_mode);
        }
    }
    return true;
}

constexpr std::int64_t filetime_unix_epoch = 116444736000000000;  // 1970-01-01 in FILETIME units

timespec as_timespec(std::uint64_t filetime) {
    // Example: filetime one unit before the epoch gives since_epoch -1, seconds 0 and rest -1
    // (division truncates toward zero); the fix-up makes seconds -1 and rest 9999999, so tv_nsec
    // is 999999900 and stays in [0, 1e9).
    const std::int64_t since_epoch = static_cast<std::int64_t>(filetime) - filetime_unix_epoch;
    std::int64_t seconds = since_epoch / 10000000;
    std::int64_t rest = since_epoch % 10000000;
    if (rest < 0) {
        rest += 10000000;
        --seconds;
    }
    timespec time{};
    time.tv_sec = static_cast<time_t>(seconds);
    time.tv_nsec = static_cast<long>(rest * 100);
    return time;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // A short write advances data and shrinks size until everything is written, and EINTR
        // retries the same chunk.
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool copy_contents(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A read of 0 is the end of the source, which is a successful copy.
        if (got == 0) return true;
        if (!write_all(to, buffer, static_cast<std::size_t>(got))) return false;
    }
}

}  // namespace

bool temporary_path(std::wstring& path) {
    const char* folder = std::getenv("TMPDIR");
    // TMPDIR is used only when it is set and absolute; an empty or relative value falls back to
    // /tmp. A slash is appended so a file name can follow directly.
    std::string text = folder != nullptr && folder[0] == '/' ? folder : "/tmp";
    if (text.back() != '/') text += '/';
    path = from_native_path(text);
    return true;
}

bool is_absolute_local_path(const std::wstring& path) { return !path.empty() && path.front() == L'/'; }

bool is_path_separator(wchar_t c) { return c == L'/'; }

wchar_t path_separator() { return L'/'; }

bool DirectorySearch::start(const std::wstring& pattern, DirectoryEntry& first) {
    close();
    // The pattern is "<folder>/*"; the folder is what is listed.
    if (pattern.size() < 2 || pattern.back() != L'*' || pattern[pattern.size() - 2] != L'/')
        return fail_with(error_invalid_name);
    std::wstring folder = pattern.substr(0, pattern.size() - 2);
    if (folder.empty()) folder = L"/";
    DIR* dir = opendir(native(folder).c_str());
    if (dir == nullptr) return fail_from_errno();
    // handle_ is set before the first read, so close can release the DIR if that read fails.
    handle_ = new Search{dir};
    if (!read_entry(dir, first)) {
        // The read's error is saved and set again after close, so the caller sees it rather than
        // any code left by closedir.
        const std::uint32_t error = last_error();
        close();
        return fail_with(error);
    }
    return true;
}

bool DirectorySearch::next(DirectoryEntry& entry) {
    if (handle_ == nullptr) return fail_with(6);  // ERROR_INVALID_HANDLE
    return read_entry(static_cast<Search*>(handle_)->dir, entry);
}

void DirectorySearch::close() {
    if (handle_ == nullptr) return;
    auto* search = static_cast<Search*>(handle_);
    closedir(search->dir);
    delete search;
    handle_ = nullptr;
}

bool create_directory(const std::wstring& path) {
    // The process umask still trims mode 0777.
    return ::mkdir(native(path).c_str(), 0777) == 0 || fail_from_errno();
}

bool remove_directory(const std::wstring& path) { return ::rmdir(native(path).c_str()) == 0 || fail_from_errno(); }

bool delete_file(const std::wstring& path) {
    const std::string name = native(path);
    struct stat info {};
    // DeleteFileW refuses a folder and a read-only file (here: one without the owner's
    // write permission, which root's own deletions would otherwise ignore).
    if (lstat(name.c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || (info.st_mode & S_IWUSR) == 0))
        return fail_with(error_access_denied);
    return ::unlink(name.c_str()) == 0 || fail_from_errno();
}

// The flag is ignored; a link to a folder is also removed with unlink.
bool remove_link(const std::wstring& path, bool) { return ::unlink(native(path).c_str()) == 0 || fail_from_errno(); }

bool is_link(const std::wstring& path) {
    struct stat info {};
    return lstat(native(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Writes a new file beside the destination and renames it over the old one, so that a
// module still mapped by a process keeps its old contents, as on Windows. A folder or
// a read-only file in the destination's place is refused, as CopyFileW refuses them.
bool copy_file(const std::wstring& source, const std::wstring& destination) {
    const std::string to = native(destination);
    const int from = ::open(native(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return fail_from_errno();
    struct stat source_info {};
    if (fstat(from, &source_info) != 0) {
        const int error = errno;
        ::close(from);
        return fail_with(windows_code_from_errno(error));
    }
    struct stat existing {};
    // Only regular files are copied. lstat judges whatever stands at the destination itself, and a
    // link there is later replaced by the rename rather than written through.
    if (!S_ISREG(source_info.st_mode) ||
        (lstat(to.c_str(), &existing) == 0 && (S_ISDIR(existing.st_mode) || (existing.st_mode & S_IWUSR) == 0))) {
        ::close(from);
        return fail_with(error_access_denied);
    }

    const std::size_t slash = to.rfind('/');
    // The temporary file sits in the destination's folder so the rename stays on one file system.
    // Without a slash it goes in the current directory, and mkostemp fills in the XXXXXX.
    std::string temporary = slash == std::string::npos ? std::string() : to.substr(0, slash + 1);
    temporary += ".tarvine-copy-XXXXXX";
    const int into = mkostemp(temporary.data(), O_CLOEXEC);
    if (into < 0) {
        const int error = errno;
        ::close(from);
        return fail_with(windows_code_from_errno(error));
    }
    const timespec times[2] = {source_info.st_atim, source_info.st_mtim};  // CopyFileW keeps them
    int error = 0;
    // Short-circuiting keeps the errno of the first failing step and skips the remaining steps.
    if (!copy_contents(from, into) || fchmod(into, source_info.st_mode & 07777) != 0 || futimens(into, times) != 0)
        error = errno;
    ::close(from);
    // An error from close also counts, but only if no earlier step failed.
    if (::close(into) != 0 && error == 0) error = errno;
    // The rename runs only after every step succeeded. On any failure the temporary file is
    // unlinked and the destination is left as it was.
    if (error == 0 && ::rename(temporary.c_str(), to.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return fail_with(windows_code_from_errno(error));
    }
    return true;
}

void create_folder_tree(const std::wstring& path) {
    std::error_code ignored;
    // Errors are discarded, and folders that already exist are not an error.
    std::filesystem::create_directories(to_native_path(path), ignored);
}

// Opened for writing like the Windows call, so a folder (EISDIR), a link (ELOOP) and a
// file without write permission keep their times.
bool set_file_write_time(const std::wstring& path, std::uint64_t filetime) {
    const int descriptor = ::open(native(path).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return fail_from_errno();
    timespec times[2];
    // UTIME_OMIT keeps the access time; tv_sec is not used with it.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = as_timespec(filetime);
    const bool done = ::futimens(descriptor, times) == 0;
    // errno is captured before close can overwrite it.
    const int error = errno;
    ::close(descriptor);
    return done || fail_with(windows_code_from_errno(error));
}

bool set_file_attributes(const std::wstring& path, std::uint32_t attributes) {
    const std::string name = native(path);
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) return fail_from_errno();
    // A folder accepts any attributes and is left unchanged.
    if (S_ISDIR(info.st_mode)) return true;
    if (!S_ISREG(info.st_mode)) return fail_with(error_access_denied);
    mode_t mode = info.st_mode & 07777;
    // Setting read-only clears all three write bits. Clearing it adds back only the owner's, so
    // 0444 becomes 0644.
    if (attributes & file_attribute_readonly)
        mode &= static_cast<mode_t>(~0222);
    else
        mode |= S_IWUSR;
    return ::chmod(name.c_str(), mode) == 0 || fail_from_errno();
}

std::uint32_t file_attributes(const std::wstring& path) {
    struct stat info {};
    // stat follows links, so a link reports its target's attributes, unlike the lstat in
    // set_file_attributes.
    if (stat(native(path).c_str(), &info) != 0) {
        set_last_error_from_errno();
        return invalid_file_attributes;
    }
    std::uint32_t attributes = 0;
    if (S_ISDIR(info.st_mode)) attributes |= file_attribute_directory;
    if ((info.st_mode & S_IWUSR) == 0) attributes |= file_attribute_readonly;
    // A writable non-folder has no bits set, so it reports 0x80 instead of 0.
    return attributes == 0 ? 0x80 : attributes;  // FILE_ATTRIBUTE_NORMAL
}

}  // namespace platform
