/*
 * Loads a dynamic library on Windows: open closes any module already held and, on failure, keeps
 * the system's description of the error; symbols are looked up by name.
 */
#include "platform/dynamic_library.h"

#include <windows.h>

#include "platform/system_error.h"

namespace platform {

// Moving frees any module held here and leaves the source empty; self-move changes nothing.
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
    handle_ = LoadLibraryW(path.c_str());
    if (!handle_) open_error_ = describe_system_error(GetLastError(), nullptr);
    return handle_ != nullptr;
}

void DynamicLibrary::close() {
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
}

void* DynamicLibrary::symbol(const char* name) const {
    if (!handle_) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace platform
