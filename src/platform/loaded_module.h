// Whether a module (DLL / shared object) of a given file name is loaded in this process.
#pragma once

#include <string>

namespace platform {

// GetModuleHandleW on Windows; on POSIX a search of the loaded objects for one whose
// file-name part equals `file_name` (case ignored for ASCII letters, as on Windows).
bool module_loaded(const std::wstring& file_name);

}  // namespace platform
