/*
 * Converts a GUID to and from its 38-character braced hexadecimal text, written in uppercase.
 * Parsing checks the length, the braces and the four dash positions first, then reads each field.
 * The output GUID is written only when every field parses.
 */
#include "platform/guid_text.h"

#include <cstdio>

namespace platform {

namespace {

int hex_value(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// `digits` hexadecimal digits of `text` from `at`.
bool read_hex(const std::wstring& text, std::size_t at, int digits, std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        // The caller keeps at + digits within text; text_to_guid's size check ensures that.
        const int v = hex_value(text[at + static_cast<std::size_t>(i)]);
        if (v < 0) return false;
        value = value << 4 | static_cast<std::uint64_t>(v);
    }
    return true;
}

}  // namespace

bool guid_to_text(const GUID& guid, std::wstring& text) {
    // Holds the 38 characters plus the terminator.
    wchar_t buffer[39];
    std::swprintf(buffer, 39, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    text = buffer;
    return true;
}

// As CLSIDFromString reads a braced GUID.
bool text_to_guid(const std::wstring& text, GUID& guid) {
    // Hex digits of either case are accepted.
    if (text.size() != 38 || text[0] != L'{' || text[37] != L'}') return false;
    if (text[9] != L'-' || text[14] != L'-' || text[19] != L'-' || text[24] != L'-') return false;
    GUID parsed{};
    std::uint64_t v = 0;
    if (!read_hex(text, 1, 8, v)) return false;
    parsed.Data1 = static_cast<std::uint32_t>(v);
    if (!read_hex(text, 10, 4, v)) return false;
    parsed.Data2 = static_cast<std::uint16_t>(v);
    if (!read_hex(text, 15, 4, v)) return false;
    parsed.Data3 = static_cast<std::uint16_t>(v);
    // Data4's first two bytes sit between the third and fourth dashes and the other six follow the
    // fourth; each byte is two digits.
    static constexpr std::size_t byte_at[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!read_hex(text, byte_at[i], 2, v)) return false;
        parsed.Data4[i] = static_cast<std::uint8_t>(v);
    }
    // On any failure guid is left as it was.
    guid = parsed;
    return true;
}

}  // namespace platform
