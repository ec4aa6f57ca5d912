/*
 * Whether this process has a module of that name loaded; an empty name gives false.
 */
#include <windows.h>

#include "platform/loaded_module.h"

namespace platform {

bool module_loaded(const std::wstring& file_name) {
    return !file_name.empty() && GetModuleHandleW(file_name.c_str()) != nullptr;
}

}  // namespace platform
