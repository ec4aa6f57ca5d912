// The per-entry work folder under the temporary folder and the file and process
// operations of an installation. Operations that can fail set `error_text` and return
// false (or an empty path); run_command only returns false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvine {

// The folder name made of an entry's title: equal titles give equal names, and no
// title can make it leave "far_tarvine" (no separators, no "." or "..", no device
// names, no trailing dots or spaces) or change a double-quoted argument of the
// command interpreters (no % " ! $ `).
std::wstring work_folder_name(std::wstring_view title);

// The temporary folder, "far_tarvine", the title's folder name and a separator, as it
// is; empty on failure.
std::wstring work_folder_path(std::wstring_view title, std::wstring& error_text);

// The same folder, emptied and made afresh. Empty on failure.
std::wstring make_work_folder(std::wstring_view title, std::wstring& error_text);

// Creates every folder of `path` that is missing (never the root part).
bool create_directory_path(const std::wstring& path, std::wstring& error_text);

// Deletes the folder and everything below it; true when it was not there. A link
// (symbolic link or junction) is removed itself, never what it points to.
bool delete_tree(std::wstring path, std::wstring& error_text);

// Copies every file and folder below `source` into `destination` (which must exist),
// replacing files, and deletes what it copied. Called again after a failure it
// carries on with what is left.
bool move_tree(const std::wstring& source, const std::wstring& destination, std::wstring& error_text);

// The folder (ending in a separator) holding the first file named `module_name`
// (ASCII letters compared without case) met depth first below `root`; empty when
// there is none. Links to folders are not searched.
std::wstring find_module_folder(std::wstring root, std::wstring_view module_name);

// Runs `command` through the command interpreter in `directory`: 0 = do not wait,
// otherwise false when it is still running after `timeout_ms`.
bool run_command(const std::wstring& directory, const std::wstring& command, std::uint32_t timeout_ms);

}  // namespace tarvine
