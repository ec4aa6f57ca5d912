// The system's command interpreter, for the user's pre- and post-install commands and
// the self-update script.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Runs `command` through the interpreter (Windows: cmd.exe /C in a new console window;
// POSIX: bash -c in a session of its own, input from /dev/null) in `directory`.
// `timeout_ms` 0: returns true once it has started, without waiting. Otherwise waits
// up to that long: false when it is still running then (it is left running). False
// with last_error() set when it cannot start. Its exit code is never looked at.
bool run_command(const std::wstring& directory, const std::wstring& command, std::uint32_t timeout_ms);

// The self-update script shipped beside the module: its file name, and how a command
// line run in the module's folder names it.
const wchar_t* self_update_script_name();
const wchar_t* self_update_script_call();

}  // namespace platform
