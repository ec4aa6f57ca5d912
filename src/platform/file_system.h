// Files and folders for installing updates: the temporary folder, folder searches,
// creating and removing, copying, attributes and times. Failures return false with
// last_error() holding a Windows error code on every platform.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The user's temporary folder, ending in a separator.
bool temporary_path(std::wstring& path);

// A path that names a place on a local file system from its root (on Windows: holds a
// drive's ':'; a UNC path does not).
bool is_absolute_local_path(const std::wstring& path);

// Either separator the operations accept when they look for one ('\' and '/' on
// Windows, '/' on POSIX), and the one they append.
bool is_path_separator(wchar_t c);
wchar_t path_separator();

struct DirectoryEntry {
    std::wstring name;
    bool is_directory = false;
    bool is_link = false;  // a symbolic link or junction: never followed when deleting
};

// One folder search, over a pattern "<folder><separator>*" (FindFirstFileW's form).
// The entries "." and ".." may be among those returned.
class DirectorySearch {
public:
    DirectorySearch() = default;
    ~DirectorySearch() { close(); }
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;

    // Starts the search and returns its first entry; false with last_error() set
    // (2 or 3 when the folder is not there).
    bool start(const std::wstring& pattern, DirectoryEntry& first);
    // The next entry; false at the end (last_error() 18) or on failure.
    bool next(DirectoryEntry& entry);
    void close();

private:
    void* handle_ = nullptr;
};

bool create_directory(const std::wstring& path);  // 183 when it exists
bool remove_directory(const std::wstring& path);  // the folder must be empty
// A read-only file is not deleted (error 5); on POSIX a file without its owner's write
// permission counts as read-only, for root too.
bool delete_file(const std::wstring& path);
// Removes a link itself, never what it points to; `is_directory` as the search saw it.
bool remove_link(const std::wstring& path, bool is_directory);
// True when `path` itself is a link (not followed); false when it is not or is missing.
bool is_link(const std::wstring& path);

// Copies a file over an existing one of that name. A read-only destination is not
// replaced (error 5).
bool copy_file(const std::wstring& source, const std::wstring& destination);

// Creates `path` and every missing parent; the outcome is for the caller to ignore.
void create_folder_tree(const std::wstring& path);

// Sets the last-write time (a FILETIME value: 100 ns units since 1601-01-01 UTC) of a
// file opened for writing, as the Windows call does: a folder, a link or a read-only
// file keeps its time. So set the time before the attributes.
bool set_file_write_time(const std::wstring& path, std::uint64_t filetime);

// Windows file attributes (FILE_ATTRIBUTE_*). On POSIX only the read-only bit of a
// file has a meaning: it takes the write permissions away (and giving it back restores
// the owner's); a folder keeps its permissions, as a Windows folder stays writable
// whatever its read-only bit, and a link is refused (error 5), never followed.
inline constexpr std::uint32_t file_attribute_readonly = 0x1;
inline constexpr std::uint32_t file_attribute_directory = 0x10;
inline constexpr std::uint32_t invalid_file_attributes = 0xFFFFFFFF;
bool set_file_attributes(const std::wstring& path, std::uint32_t attributes);
// The attributes, or invalid_file_attributes with last_error() set.
std::uint32_t file_attributes(const std::wstring& path);

}  // namespace platform
