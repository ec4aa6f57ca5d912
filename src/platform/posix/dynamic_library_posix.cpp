/*
 * Loads a shared object with dlopen and finds its symbols with dlsym; the object holds at most one
 * handle, released by close before a new open or move-assignment replaces it. A failed open keeps
 * dlerror's text and records error 126.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include "errno_codes.h"
#include "platform/codepage.h"
#include "platform/native_path.h"

namespace platform {

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

bool DynamicLibrary::open(const std::wstring& path) {
    close();
    // RTLD_NOW resolves every symbol at load, so unresolved references fail here rather than at a
    // later call.
    handle_ = dlopen(to_native_path(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        open_error_ = ansi_to_wide(reason ? reason : "");
        set_last_error(126);  // ERROR_MOD_NOT_FOUND
    }
    return handle_ != nullptr;
}

void DynamicLibrary::close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

void* DynamicLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace platform
