/*
 * Windows side of the archive library's hooks: 7-Zip is sought by its file name alone with no
 * system places, registry text is read whole, and strings the library hands back are freed with
 * SysFreeString.
 */
#include "platform/archive_library.h"

#include <windows.h>
#include <oleauto.h>

namespace platform {

const wchar_t* seven_zip_library_name() { return L"7z.dll"; }

std::vector<std::wstring> seven_zip_system_places() { return {}; }

std::wstring read_registry_text(RegistryRoot root, const wchar_t* key, const wchar_t* value) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root == RegistryRoot::current_user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, key, 0,
                      KEY_READ, &opened) != ERROR_SUCCESS)
        return {};
    std::wstring text;
    DWORD bytes = 0;
    // The first query only sizes the value in bytes; after the second fills it, stored terminators
    // are dropped, so 12 bytes holding five characters and a NUL give five characters.
    if (RegQueryValueExW(opened, value, nullptr, nullptr, nullptr, &bytes) == ERROR_SUCCESS) {
        text.resize(bytes / sizeof(wchar_t));
        if (RegQueryValueExW(opened, value, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &bytes) !=
            ERROR_SUCCESS)
            text.clear();
        else
            while (!text.empty() && text.back() == L'\0') text.pop_back();
    }
    RegCloseKey(opened);
    return text;
}

// The Windows library allocates its BSTRs with the system's SysAllocString.
bool LibraryStrings::bind(const DynamicLibrary&) {
    free_ = [](wchar_t* text) { SysFreeString(text); };
    return true;
}

void LibraryStrings::free(wchar_t* text) const {
    if (text && free_) free_(text);
}

}  // namespace platform
