#include "settings/proxy_password.h"

#include <cstring>

#include "platform/data_protection.h"

namespace tarvine {

namespace {

// Wipes a copy of the password on every path out.
struct WipedBytes {
    platform::Bytes bytes;
    ~WipedBytes() {
        volatile std::uint8_t* p = bytes.data();
        for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
    }
};

}  // namespace

// The text's own code units, without a terminator.
std::optional<std::vector<std::uint8_t>> protect_password(const std::wstring& password) {
    WipedBytes plain;
    plain.bytes.resize(password.size() * sizeof(wchar_t));
    if (!password.empty()) std::memcpy(plain.bytes.data(), password.data(), plain.bytes.size());
    platform::Bytes sealed;
    if (!platform::protect_for_user(plain.bytes, sealed)) return std::nullopt;
    return sealed;
}

std::optional<std::wstring> unprotect_password(const std::vector<std::uint8_t>& sealed) {
    WipedBytes plain;
    if (!platform::unprotect_for_user(sealed, plain.bytes)) return std::nullopt;
    if (plain.bytes.size() % sizeof(wchar_t) != 0) return std::nullopt;
    std::wstring password(plain.bytes.size() / sizeof(wchar_t), L'\0');
    if (!password.empty()) std::memcpy(password.data(), plain.bytes.data(), plain.bytes.size());
    // A value written with its terminator reads the same.
    if (const auto end = password.find(L'\0'); end != std::wstring::npos) password.resize(end);
    return password;
}

}  // namespace tarvine
