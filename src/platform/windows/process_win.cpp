/*
 * Gives the host's own executable path and searches the running processes for another one started
 * from a given executable file. host_executable_path reads the path of the current process's main
 * module. find_other_process_of takes a process snapshot, opens each process to read its main
 * module path, and compares that path with same_path. It skips the calling process and stops at
 * the first match.
 */
#include "platform/process.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

namespace platform {

bool host_executable_path(std::wstring& path) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;  // failed, or cut at the limit
    path.assign(buffer, length);
    return true;
}

namespace {

// Paths compare as the file system names them: ASCII letters without regard to case.
bool same_path(const std::wstring& a, const wchar_t* b, std::size_t b_length) {
    // Paths of different lengths never match, so the loop below can index both strings up to
    // b_length.
    if (a.size() != b_length) return false;
    for (std::size_t i = 0; i < b_length; ++i) {
        wchar_t x = a[i], y = b[i];
        // Only A to Z are folded to lower case; other letters must match exactly, so "C:\Ä" and
        // "c:\ä" differ.
        if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool find_other_process_of(const std::wstring& executable, std::uint32_t& process_id) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    const DWORD self = GetCurrentProcessId();
    PROCESSENTRY32W process{};
    process.dwSize = sizeof process;
    bool found = false;
    // The loop condition checks found, so the search ends after the first match and process_id
    // holds only that one id.
    for (BOOL more = Process32FirstW(snapshot, &process); more && !found;
         more = Process32NextW(snapshot, &process)) {
        // Processes this one may not open are skipped rather than failing the search, so a match
        // that cannot be opened is never reported.
        const HANDLE opened = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process.th32ProcessID);
        if (!opened) continue;
        wchar_t path[512];
        const DWORD length = GetModuleFileNameExW(opened, nullptr, path, 512);
        // A length of 512 means the path was cut at the buffer, so it is not compared.
        if (length > 0 && length < 512 && process.th32ProcessID != self && same_path(executable, path, length)) {
            process_id = process.th32ProcessID;
            found = true;
        }
        CloseHandle(opened);
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace platform
