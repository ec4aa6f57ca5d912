// Holds a file open, as another program may while the plug-in installs an update over
// it, until a release file appears:
//
//   hold_file.exe FILE RELEASE [read]
//
// Without "read" nobody else may open the file; with it others may read it (and so load
// a module) but not write or delete it.
// Creates RELEASE.held once the file is open and deletes it after closing the file,
// once RELEASE exists (at most ten minutes). Exits 2 when FILE cannot be opened.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) return 1;
    const DWORD sharing = argc == 4 && std::wstring(argv[3]) == L"read" ? FILE_SHARE_READ : 0;
    HANDLE held = CreateFileW(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 2;
    const std::wstring ready = std::wstring(argv[2]) + L".held";
    HANDLE marker = CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    for (int i = 0; i < 6000 && GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    CloseHandle(held);
    DeleteFileW(ready.c_str());
    return 0;
}
