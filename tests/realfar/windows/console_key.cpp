// Types one key into the console of a running Far.exe, for keys that a terminal cannot
// send through Wine's console (the numeric keypad's operators):
//
//   console_key.exe VK CHAR     (decimal virtual-key code and character, e.g. 106 42)
//
// Finds the process by its executable's name, attaches to its console and writes a key
// press and release into the console's input. Exits 0 when written.
#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>
#include <cwctype>
#include <string>

namespace {

DWORD far_process() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, L"Far.exe") == 0) found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 1;
    const WORD vk = static_cast<WORD>(std::wcstoul(argv[1], nullptr, 10));
    const wchar_t ch = static_cast<wchar_t>(std::wcstoul(argv[2], nullptr, 10));
    const DWORD host = far_process();
    if (!host) return 2;
    FreeConsole();
    if (!AttachConsole(host)) return 3;
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) return 4;
    INPUT_RECORD records[2]{};
    for (int i = 0; i < 2; ++i) {
        records[i].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
        key.bKeyDown = i == 0;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = vk;
        key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(vk, 0));
        key.uChar.UnicodeChar = ch;
        key.dwControlKeyState = 0;
    }
    DWORD written = 0;
    const bool ok = WriteConsoleInputW(input, records, 2, &written) && written == 2;
    CloseHandle(input);
    return ok ? 0 : 5;
}
