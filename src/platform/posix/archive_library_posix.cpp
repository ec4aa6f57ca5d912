#include "platform/archive_library.h"

namespace platform {

const wchar_t* seven_zip_library_name() { return L"7z.so"; }

// Where Debian's p7zip-full installs it (outside the loader's search path).
std::vector<std::wstring> seven_zip_system_places() { return {L"/usr/lib/p7zip/7z.so"}; }

std::wstring read_registry_text(RegistryRoot, const wchar_t*, const wchar_t*) { return {}; }

// The library's BSTRs live in its own allocator's blocks (length prefix before the
// text): only its own SysFreeString may free them.
bool LibraryStrings::bind(const DynamicLibrary& library) {
    free_ = library.function<void (*)(wchar_t*)>("SysFreeString");
    return free_ != nullptr;
}

void LibraryStrings::free(wchar_t* text) const {
    if (text && free_) free_(text);
}

}  // namespace platform
