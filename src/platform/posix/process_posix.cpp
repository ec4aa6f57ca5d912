#include "platform/process.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/native_path.h"
#include "errno_codes.h"

namespace platform {

bool host_executable_path(std::wstring& path) {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        set_last_error_from_errno();
        return false;
    }
    std::wstring wide = from_native_path(std::string(buffer, static_cast<std::size_t>(length)));
    if (wide.size() >= 260) {
        set_last_error(122);  // ERROR_INSUFFICIENT_BUFFER, as the host's limit gives it
        return false;
    }
    path = std::move(wide);
    return true;
}

}  // namespace platform

// Same file, not same name: /proc/<pid>/exe of each process against the executable's
// device and inode, so that links and different spellings of the path do not matter.
namespace platform {

bool find_other_process_of(const std::wstring& executable, std::uint32_t& process_id) {
    struct stat ours {};
    if (stat(to_native_path(executable).c_str(), &ours) != 0) return false;
    DIR* processes = opendir("/proc");
    if (!processes) return false;
    const pid_t self = getpid();
    bool found = false;
    while (const dirent* item = readdir(processes)) {
        char* end = nullptr;
        const unsigned long pid = std::strtoul(item->d_name, &end, 10);
        if (end == item->d_name || *end != '\0' || pid == 0 || pid > 0xFFFFFFFFul) continue;
        if (static_cast<pid_t>(pid) == self) continue;
        struct stat theirs {};
        const std::string exe = std::string("/proc/") + item->d_name + "/exe";
        if (stat(exe.c_str(), &theirs) != 0) continue;  // gone, or not ours to look into
        if (theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino) {
            process_id = static_cast<std::uint32_t>(pid);
            found = true;
            break;
        }
    }
    closedir(processes);
    return found;
}

}  // namespace platform
