/*
 * Reports whether a loaded shared object matches a given file name. It walks the process's objects
 * with dl_iterate_phdr and compares only the part after the last '/', ignoring case byte by byte.
 */
#include <link.h>

#include <cctype>
#include <string>

#include "platform/loaded_module.h"
#include "platform/utf8.h"

namespace platform {

namespace {

bool same_name_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int compare_object(dl_phdr_info* info, std::size_t, void* data) {
    const std::string& wanted = *static_cast<const std::string*>(data);
    const std::string path = info->dlpi_name ? info->dlpi_name : "";
    const std::size_t slash = path.rfind('/');
    // Returning 1 stops the walk and makes dl_iterate_phdr return 1. An object with no name
    // compares as empty, and module_loaded turns empty names away before the walk, so such an
    // object never matches.
    return same_name_ignoring_case(slash == std::string::npos ? path : path.substr(slash + 1), wanted) ? 1 : 0;
}

}  // namespace

bool module_loaded(const std::wstring& file_name) {
    std::string wanted = to_utf8(file_name);
    if (wanted.empty()) return false;
    return dl_iterate_phdr(compare_object, &wanted) != 0;
}

}  // namespace platform
