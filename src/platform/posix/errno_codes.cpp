/*
 * Translates errno values into the nearest Windows error codes and keeps the last recorded code
 * per thread, which last_error() returns. Each thread starts at 0 and sees only the codes it set
 * itself.
 */
#include "errno_codes.h"

#include <cerrno>

#include "platform/system_error.h"

namespace platform {

namespace {
// thread_local, so a failure on one thread never overwrites the code another thread is about to
// read.
thread_local std::uint32_t thread_last_error = 0;
}

// Several errno values share one code: EMFILE and ENFILE both give 4, EACCES and EPERM both give
// 5, EBUSY and ETXTBSY both give 32. Example: ENOSPC gives 112.
std::uint32_t windows_code_from_errno(int error) {
    switch (error) {
        case 0: return 0;
        case ENOENT: return 2;         // ERROR_FILE_NOT_FOUND
        case ENOTDIR: return 3;        // ERROR_PATH_NOT_FOUND
        case EMFILE:
        case ENFILE: return 4;         // ERROR_TOO_MANY_OPEN_FILES
        case EACCES:
        case EPERM: return 5;          // ERROR_ACCESS_DENIED
        case EBADF: return 6;          // ERROR_INVALID_HANDLE
        case ENOMEM: return 8;         // ERROR_NOT_ENOUGH_MEMORY
        case EXDEV: return 17;         // ERROR_NOT_SAME_DEVICE
        case EROFS: return 19;         // ERROR_WRITE_PROTECT
        case EIO: return 23;           // ERROR_CRC (data error)
        case EBUSY:
        case ETXTBSY: return 32;       // ERROR_SHARING_VIOLATION
        case ENOSPC: return 112;       // ERROR_DISK_FULL
        case EINVAL: return 87;        // ERROR_INVALID_PARAMETER
        case ENAMETOOLONG: return 206; // ERROR_FILENAME_EXCED_RANGE
        case ENOTEMPTY: return 145;    // ERROR_DIR_NOT_EMPTY
        case EEXIST: return 183;       // ERROR_ALREADY_EXISTS
        case EISDIR: return 267;       // ERROR_DIRECTORY
        case ETIMEDOUT: return 10060;  // WSAETIMEDOUT
        case ECONNREFUSED: return 10061;
        // Unlisted values give 31 rather than 0, so a real failure is never recorded as success.
        default: return 31;            // ERROR_GEN_FAILURE
    }
}

void set_last_error(std::uint32_t code) { thread_last_error = code; }

// Must run before anything else can change errno; an errno of 0 records 0.
void set_last_error_from_errno() { thread_last_error = windows_code_from_errno(errno); }

std::uint32_t last_error() { return thread_last_error; }

}  // namespace platform
