#include "platform/guid_text.h"

#include <objbase.h>
#include <windows.h>

namespace platform {

bool guid_to_text(const GUID& guid, std::wstring& text) {
    LPOLESTR buffer = nullptr;
    if (FAILED(StringFromCLSID(guid, &buffer)) || !buffer) return false;
    text = buffer;
    CoTaskMemFree(buffer);
    return true;
}

bool text_to_guid(const std::wstring& text, GUID& guid) {
    // Only the braced form: CLSIDFromString would otherwise look the text up as a
    // ProgID in the registry.
    if (text.size() != 38 || text.front() != L'{' || text.back() != L'}') return false;
    CLSID parsed{};
    if (FAILED(CLSIDFromString(text.c_str(), &parsed))) return false;
    guid = parsed;
    return true;
}

}  // namespace platform
