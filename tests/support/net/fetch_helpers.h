// Small helpers shared by the transport tests.
#pragma once

#include <string>
#include <vector>

#include "net/http_client.h"
#include "settings/global_settings.h"
#include "support/net/web_server.h"

namespace testnet {

inline std::string text_of(const std::vector<char>& body) { return std::string(body.begin(), body.end()); }

inline std::vector<char> expected_pattern(std::size_t size) {
    std::vector<char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = pattern_byte(i);
    return bytes;
}

// `text` percent-encoded for use as a query value (say a URL inside a URL).
inline std::string query_value(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

inline std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Starts with `text`, then a line feed and the bracketed code (the description after it
// is the system's and differs between platforms).
inline bool failed_with(const std::wstring& error_text, const std::wstring& text, const wchar_t* bracketed_code) {
    const std::wstring prefix = text + L"\n" + bracketed_code;
    return error_text.compare(0, prefix.size(), prefix) == 0 &&
           (error_text.size() == prefix.size() || error_text[prefix.size()] == L' ');
}

// The proxy fields of the global settings for one test, restored afterwards.
class ScopedProxySettings {
public:
    ScopedProxySettings(std::wstring server, std::wstring user, std::wstring password, bool ntlm = false)
        : saved_(tarvine::global_settings()) {
        auto& settings = tarvine::global_settings();
        settings.use_proxy = true;
        settings.proxy_server = std::move(server);
        settings.proxy_user = std::move(user);
        settings.proxy_passw = std::move(password);
        settings.proxy_use_ntlm = ntlm;
    }
    ~ScopedProxySettings() { tarvine::global_settings() = saved_; }
    ScopedProxySettings(const ScopedProxySettings&) = delete;
    ScopedProxySettings& operator=(const ScopedProxySettings&) = delete;

private:
    tarvine::GlobalSettings saved_;
};

}  // namespace testnet
