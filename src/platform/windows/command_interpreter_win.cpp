#include "platform/command_interpreter.h"

#include <windows.h>

namespace platform {

namespace {

// The system directory followed by "\cmd.exe"; empty when the system directory
// cannot be obtained. Filled on first use and kept for the process's life.
const std::wstring& interpreter_path() {
    static const std::wstring path = [] {
        wchar_t buffer[MAX_PATH];
        const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return std::wstring();
        return std::wstring(buffer, length) + L"\\cmd.exe";
    }();
    return path;
}

}  // namespace

bool run_command(const std::wstring& directory, const std::wstring& command, std::uint32_t timeout_ms) {
    const std::wstring& interpreter = interpreter_path();
    if (interpreter.empty()) return false;

    std::wstring command_line = L"/C " + command;  // CreateProcessW may write into it
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(interpreter.c_str(), command_line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                        nullptr, directory.c_str(), &startup, &process))
        return false;

    DWORD error = 0;
    if (timeout_ms != 0) {
        const DWORD wait = WaitForSingleObject(process.hProcess, timeout_ms);
        if (wait == WAIT_TIMEOUT) error = WAIT_TIMEOUT;  // still running: left to run
        else if (wait != WAIT_OBJECT_0) error = GetLastError();
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (error != 0) SetLastError(error);
    return error == 0;
}

const wchar_t* self_update_script_name() { return L"update.cmd"; }
const wchar_t* self_update_script_call() { return L"update.cmd"; }

}  // namespace platform
