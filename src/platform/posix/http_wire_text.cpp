/*
 * Converts a wide object name to UTF-8 and writes any byte that is a control character, space,
 * DEL, non-ASCII or in a fixed unsafe set as uppercase %XX. Also checks that a UTF-8 host name is
 * non-empty and holds only letters, digits, '-', '.', '_' or bytes of 0x80 and up.
 */
#include "http_wire_text.h"

#include "platform/utf8.h"

#include <cstdint>

namespace platform {

namespace {

bool needs_escape(unsigned char c) {
    // Bytes of 0x80 and up are pieces of multi-byte UTF-8 characters, so each one is escaped on
    // its own: é (C3 A9) becomes %C3%A9.
    if (c <= 0x20 || c >= 0x7F) return true;
    for (const char unsafe : std::string_view("\"#<>[\\]^`{|}"))
        if (c == static_cast<unsigned char>(unsafe)) return true;
    return false;
}

}  // namespace

std::string escape_object_name(std::wstring_view object_name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char ch : to_utf8(object_name)) {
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
