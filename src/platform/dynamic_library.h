// Loading a module (DLL / shared object) at run time.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() { close(); }
    DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads `path`; false with last_error() set when it cannot be loaded.
    bool open(const std::wstring& path);
    void close();
    bool is_open() const { return handle_ != nullptr; }

    // The address of an exported function, or null.
    void* symbol(const char* name) const;

    template <class Function>
    Function function(const char* name) const {
        return reinterpret_cast<Function>(symbol(name));
    }

    // The description of the last failed open (for a host's diagnostics).
    const std::wstring& open_error() const { return open_error_; }

private:
    void* handle_ = nullptr;
    std::wstring open_error_;
};

}  // namespace platform
