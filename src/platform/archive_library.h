// What extraction needs of the system around the 7-Zip library: where the library is,
// the strings it hands out, the registry value that names its folder.
#pragma once

#include <string>
#include <vector>

#include "platform/dynamic_library.h"

namespace platform {

// The library's file name ("7z.dll" on Windows).
const wchar_t* seven_zip_library_name();

// Places the system's own copy may be in, tried after the bare name (none on Windows).
std::vector<std::wstring> seven_zip_system_places();

enum class RegistryRoot { current_user, local_machine };

// The text of `value` under `key` of `root`, read as it is stored, trailing NULs
// dropped; empty when the key or value cannot be read (always, where there is no
// registry).
std::wstring read_registry_text(RegistryRoot root, const wchar_t* key, const wchar_t* value);

// Frees the strings the library allocates (its BSTRs) with the functions it allocated
// them with: the system's on Windows, the library's own exports elsewhere.
class LibraryStrings {
public:
    // Binds to the loaded library; false when its free function cannot be found.
    bool bind(const DynamicLibrary& library);
    void free(wchar_t* text) const;

private:
    void (*free_)(wchar_t*) = nullptr;
};

}  // namespace platform
