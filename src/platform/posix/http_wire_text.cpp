#include "http_wire_text.h"

#include <cstdint>

namespace platform {

std::string utf8_from_wide(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (const wchar_t wc : text) {
        auto c = static_cast<std::uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

bool needs_escape(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return true;
    for (const char unsafe : std::string_view("\"#<>[\\]^`{|}"))
        if (c == static_cast<unsigned char>(unsafe)) return true;
    return false;
}

}  // namespace

std::string escape_object_name(std::wstring_view object_name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char ch : utf8_from_wide(object_name)) {
        const auto c = static_cast<unsigned char>(ch);
        if (needs_escape(c)) {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 0x0F];
        } else {
            escaped += ch;
        }
    }
    return escaped;
}

bool is_host_name_text(std::string_view host) {
    if (host.empty()) return false;
    for (const char ch : host) {
        const auto c = static_cast<unsigned char>(ch);
        const bool ok = c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace platform
