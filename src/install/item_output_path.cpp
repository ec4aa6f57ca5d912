/*
 * Builds the output path of an archive item under a destination folder and refuses names that
 * would escape it. The item is split on either slash, empty components from doubled or trailing
 * slashes are dropped, any component that names_parent accepts rejects the whole item, and the
 * rest are joined with the system separator.
 */
#include "install/item_output_path.h"

#include <string_view>

#include "platform/file_system.h"

namespace tarvine {

namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "..", and what Windows trims to it ("...", ".. ", ". .").
bool names_parent(std::wstring_view name) {
    std::size_t dots = 0;
    for (wchar_t c : name) {
        if (c == L'.') ++dots;
        else if (c != L' ') return false;
    }
    // Spaces are allowed anywhere and only dots are counted, so "..", "...", ". ." and ".. " all
    // match.
    return dots >= 2;
}

bool begins_with_drive(const std::wstring& item) {
    return item.size() >= 2 && item[1] == L':' &&
           ((item[0] >= L'A' && item[0] <= L'Z') || (item[0] >= L'a' && item[0] <= L'z'));
}

}  // namespace

bool item_output_path(const std::wstring& destination, const std::wstring& item, std::wstring& path) {
    // "C:x" is refused as well, since it begins with a drive even without a separator.
    if (item.empty() || is_separator(item.front()) || begins_with_drive(item)) return false;
    const wchar_t separator = platform::path_separator();
    path = destination;
    if (path.empty() || !is_separator(path.back())) path += separator;
    bool first = true;
    std::size_t start = 0;
    // The <= lets the last component, after the final separator, be handled; start passes the size
    // only after it.
    while (start <= item.size()) {
        std::size_t end = start;
        while (end < item.size() && !is_separator(item[end])) ++end;
        const std::wstring_view name(item.data() + start, end - start);
        if (names_parent(name)) return false;
        if (!name.empty()) {
            if (!first) path += separator;
            path += name;
            first = false;
        }
        start = end + 1;
    }
    // True only when at least one name was appended.
    return !first;
}

}  // namespace tarvine
