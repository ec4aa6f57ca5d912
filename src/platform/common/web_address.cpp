#include <cwctype>

#include "platform/shell_open.h"

namespace platform {

bool is_web_address(const std::wstring& address) {
    std::wstring scheme;
    for (const wchar_t c : address.substr(0, 8)) scheme += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return scheme.rfind(L"http://", 0) == 0 || scheme.rfind(L"https://", 0) == 0;
}

}  // namespace platform
