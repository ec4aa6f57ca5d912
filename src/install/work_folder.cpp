/*
 * Builds and clears the per-entry work folder under the temporary folder, and copies, deletes and
 * searches file trees there, with every file system call going through the platform layer.
 * work_folder_name turns a title into a folder name, and work_folder_path puts that name below
 * "far_tarvine". make_work_folder then deletes that folder with delete_tree and creates it again
 * with create_directory_path. A failing operation writes a message and an error code into the
 * caller's error_text through fail or fail_detail, then returns false or an empty path, so a
 * caller checks the result before reading error_text. Recursive walks stop at the first failure
 * and leave whatever was not yet handled in place.
 */
#include "install/work_folder.h"

#include <algorithm>
#include <array>

#include "platform/command_interpreter.h"
#include "platform/file_system.h"
#include "platform/system_error.h"
#include "shell/error_text.h"

namespace tarvine {

namespace {

// These codes are compared with platform::last_error. The two "not found" codes mean a tree to
// delete is already gone, and error_already_exists lets creation pass over folders that are there;
// error_bad_pathname is the code reported for a relative path.
constexpr std::uint32_t error_file_not_found = 2;
constexpr std::uint32_t error_path_not_found = 3;
constexpr std::uint32_t error_bad_pathname = 161;
constexpr std::uint32_t error_already_exists = 183;

// Long enough for any real title, short enough to keep the paths below it usable.
constexpr std::size_t max_folder_name = 100;

// set_error and set_error_detail write into the holder's error_text.
struct ErrorHolder {
    std::wstring& error_text;
};

// Always returns false, so a caller can set the error and fail in one step with "return
// fail(...)".
bool fail(std::wstring& error_text, const wchar_t* text, std::uint32_t code) {
    ErrorHolder holder{error_text};
    set_error(holder, text, code);
    return false;
}

bool fail_detail(std::wstring& error_text, std::wstring_view text, std::wstring_view detail, std::uint32_t code) {
    ErrorHolder holder{error_text};
    set_error_detail(holder, text, detail, code);
    return false;
}

bool ends_with_separator(const std::wstring& path) {
    return !path.empty() && platform::is_path_separator(path.back());
}

void drop_trailing_separator(std::wstring& path) {
    if (ends_with_separator(path)) path.pop_back();
}

// A folder that already ends in a separator gets no second one, so a folder with or without a
// trailing separator yields the same joined path.
std::wstring joined(const std::wstring& folder, const std::wstring& name) {
    std::wstring path = folder;
    if (!ends_with_separator(path)) path += platform::path_separator();
    path += name;
    return path;
}

bool is_dot_entry(const std::wstring& name) { return name == L"." || name == L".."; }

// Characters that are not allowed in a file name on Windows, name a folder on either
// system, or change a double-quoted argument of cmd (% ") or bash ($ ` \ ").
bool unsafe_in_folder_name(wchar_t c) {
    if (c < 0x20 || c == 0x7F) return true;
    return std::wstring_view(L"\\/:*?\"<>|%!$`").find(c) != std::wstring_view::npos;
}

wchar_t ascii_upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Only ASCII letters are folded, so names whose other letters differ only in case compare unequal;
// names of different lengths are unequal at once.
bool equal_ascii_nocase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return ascii_upper(x) == ascii_upper(y); });
}

// Windows opens a device for these names whatever extension follows them.
bool is_device_name(std::wstring_view name) {
    // Only the part before the first dot counts, with trailing spaces dropped: "con.txt" gives
    // "con" and "COM1 .log" gives "COM1", and both are device names.
    std::wstring_view base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL"})
        if (equal_ascii_nocase(base, device)) return true;
    // The numbered device names are exactly four units long, so "COM10" (five units) is not one.
    if (base.size() != 4) return false;
    const std::wstring_view stem = base.substr(0, 3);
    const wchar_t digit = base[3];
    // A digit 0-9 or one of the three further units listed counts as a device number.
    const bool numbered = (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
    return numbered && (equal_ascii_nocase(stem, L"COM") || equal_ascii_nocase(stem, L"LPT"));
}

}  // namespace

std::wstring work_folder_name(std::wstring_view title) {
    std::wstring name;
    // The title is cut to max_folder_name units before characters are replaced, so the name is at
    // most 100 units, plus the one underscore that may be prefixed for a device name.
    for (wchar_t c : title.substr(0, max_folder_name)) name += unsafe_in_folder_name(c) ? L'_' : c;
    // Windows drops trailing dots and spaces, which also turns "." and ".." into names.
    for (auto it = name.rbegin(); it != name.rend() && (*it == L'.' || *it == L' '); ++it) *it = L'_';
    // Traces: "a/b." becomes "a_b_", ".." becomes "__", and an empty title gives an empty name,
    // which becomes "_", so the name is never empty.
    if (name.empty()) name = L"_";
    // "nul" becomes "_nul", whose base no longer matches a device name.
    if (is_device_name(name)) name.insert(0, 1, L'_');
    return name;
}

// The result is the temporary path as platform::temporary_path gives it, with "far_tarvine", the
// folder name and a trailing separator appended. On failure error_text holds the last error and
// the result is empty.
std::wstring work_folder_path(std::wstring_view title, std::wstring& error_text) {
    std::wstring path;
    if (!platform::temporary_path(path)) {
        fail(error_text, L"GetTempPath failed", platform::last_error());
        return {};
    }
    const wchar_t separator = platform::path_separator();
    path += L"far_tarvine";
    path += separator;
    path += work_folder_name(title);
    path += separator;
    return path;
}

std::wstring make_work_folder(std::wstring_view title, std::wstring& error_text) {
    std::wstring path = work_folder_path(title, error_text);
    // Deleting first removes anything an earlier run left. delete_tree succeeds when nothing is
    // there, so a first run goes straight on to creation. Evaluation stops at the first failing
    // step, and that step has already set error_text.
    if (path.empty() || !delete_tree(path, error_text) || !create_directory_path(path, error_text)) return {};
    return path;
}

bool create_directory_path(const std::wstring& path, std::wstring& error_text) {
    // A relative path is refused with error_bad_pathname before anything is created.
    if (!platform::is_absolute_local_path(path)) return fail(error_text, path.c_str(), error_bad_pathname);
    // Returns the index of the first separator at or after `from`, or npos. A `from` past the end
    // is clamped to the end, so the search never starts outside the string.
    const auto next_separator = [&path](std::size_t from) {
        const auto it = std::find_if(path.begin() + static_cast<std::ptrdiff_t>(std::min(from, path.size())), path.end(),
                                     platform::is_path_separator);
        return it == path.end() ? std::wstring::npos : static_cast<std::size_t>(it - path.begin());
    };
    // The part before the first separator (a drive, or nothing before a root '/') is
    // never created.
    std::size_t current = next_separator(0);
    for (;;) {
        // Each pass creates the prefix up to the next separator, and the last pass creates the
        // whole path. For "C:\a\b", current starts at 2, so "C:\a" is created and then "C:\a\b".
        // With a trailing separator the last prefix is the whole path again, which already exists
        // and so passes.
        const std::size_t next = current == std::wstring::npos ? std::wstring::npos : next_separator(current + 1);
        const std::wstring prefix = path.substr(0, next);
        if (!platform::create_directory(prefix)) {
            const std::uint32_t error = platform::last_error();
            // Existing folders are passed over, so running again over a created path succeeds. Any
            // other error stops the loop, and the message names the failing prefix.
            if (error != error_already_exists) return fail_detail(error_text, L"Unable to create directory", prefix, error);
        }
        if (next == std::wstring::npos) return true;
        current = next;
    }
}

bool delete_tree(std::wstring path, std::wstring& error_text) {
    if (!platform::is_absolute_local_path(path)) return fail(error_text, path.c_str(), error_bad_pathname);
    // `path` is a copy, so dropping its separator here does not change the caller's string. The
    // link test and the search pattern below need the bare folder name.
    drop_trailing_separator(path);

    // A link in the folder's place goes, and what it points to stays.
    if (platform::is_link(path)) {
        // Unreadable attributes count as "not a folder", so such a link is removed as a file.
        const std::uint32_t attributes = platform::file_attributes(path);
        const bool folder = attributes != platform::invalid_file_attributes &&
                            (attributes & platform::file_attribute_directory) != 0;
        if (platform::remove_link(path, folder)) return true;
        return fail_detail(error_text, folder ? L"Unable to remove directory" : L"Unable to delete file", path,
                           platform::last_error());
    }

    const std::wstring pattern = path + platform::path_separator() + L'*';
    platform::DirectorySearch search;
    platform::DirectoryEntry entry;
    // A folder that cannot be found counts as already deleted and so as success; any other failure
    // to start the listing is an error.
    if (!search.start(pattern, entry)) {
        const std::uint32_t error = platform::last_error();
        if (error == error_file_not_found || error == error_path_not_found) return true;
        return fail_detail(error_text, L"FindFirstFile failed", pattern, error);
    }
    do {
        const std::wstring item = path + platform::path_separator() + entry.name;
        // Links are tested before folders, so a linked folder is removed as a link and its target
        // is never entered.
        if (entry.is_link) {
            if (!platform::remove_link(item, entry.is_directory))
                return fail_detail(error_text, entry.is_directory ? L"Unable to remove directory" : L"Unable to delete file",
                                   item, platform::last_error());
        } else if (!entry.is_directory) {
            if (!platform::delete_file(item))
                return fail_detail(error_text, L"Unable to delete file", item, platform::last_error());
        } else if (!is_dot_entry(entry.name)) {
            // The failing recursive call has already written error_text. Returning at once leaves
            // the remaining entries of this folder in place.
            if (!delete_tree(item, error_text)) return false;
        }
    } while (search.next(entry));
    // The listing of the folder is ended before the folder itself is removed.
    search.close();

    // The folder is removed last, once every entry below it has gone.
    if (!platform::remove_directory(path))
        return fail_detail(error_text, L"Unable to remove directory", path, platform::last_error());
    return true;
}

bool move_tree(const std::wstring& source, const std::wstring& destination, std::wstring& error_text) {
    // Unlike delete_tree, a source that cannot be listed is an error here, not a success.
    const std::wstring pattern = joined(source, L"*");
    platform::DirectorySearch search;
    platform::DirectoryEntry entry;
    if (!search.start(pattern, entry))
        return fail_detail(error_text, L"FindFirstFile failed", pattern, platform::last_error());
    do {
        if (is_dot_entry(entry.name)) continue;
        const std::wstring from = joined(source, entry.name);
        const std::wstring to = joined(destination, entry.name);
        if (entry.is_directory) {
            // An existing destination folder is reused, which lets a second call after a failure
            // carry on into it.
            if (!platform::create_directory(to)) {
                const std::uint32_t error = platform::last_error();
                if (error != error_already_exists) return fail_detail(error_text, L"Unable to create directory", to, error);
            }
            if (!move_tree(from, to, error_text)) return false;
            platform::remove_directory(from);  // what could not be deleted stays behind
        } else {
            // Each file is copied and then the source is deleted. A failed copy stops the walk,
            // with both paths in the message. A failed delete is ignored and leaves the source
            // file, which a later call copies again.
            if (!platform::copy_file(from, to)) {
                const std::wstring text = L"Unable to copy file from\n" + from + L"\nto\n" + to;
                return fail(error_text, text.c_str(), platform::last_error());
            }
            platform::delete_file(from);
        }
    } while (search.next(entry));
    return true;
}

// Searches depth first in listing order, so when several folders hold the module, the first one
// met wins. A folder that cannot be listed counts as holding nothing.
std::wstring find_module_folder(std::wstring root, std::wstring_view module_name) {
    drop_trailing_separator(root);
    platform::DirectorySearch search;
    platform::DirectoryEntry entry;
    if (!search.start(root + platform::path_separator() + L'*', entry)) return {};
    do {
        if (entry.is_directory) {
            // Linked folders and the "." and ".." entries are skipped, so the walk never follows a
            // link.
            if (entry.is_link || is_dot_entry(entry.name)) continue;
            std::wstring found = find_module_folder(root + platform::path_separator() + entry.name, module_name);
            if (!found.empty()) return found;
        } else if (equal_ascii_nocase(entry.name, module_name)) {
            // The result keeps a trailing separator, in the same form as work_folder_path.
            return root + platform::path_separator();
        }
    } while (search.next(entry));
    return {};
}

// Forwards to the platform layer unchanged; unlike the other operations, it writes no error_text.
bool run_command(const std::wstring& directory, const std::wstring& command, std::uint32_t timeout_ms) {
    return platform::run_command(directory, command, timeout_ms);
}

}  // namespace tarvine
