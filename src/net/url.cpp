/*
 * Splits URL text into UrlParts with plain string searches, rebuilds text from the parts, and
 * resolves a link against a page's URL. resolve_url parses the base with parse_url. A reference
 * that is only relative is appended to the base's directory and rebuilt with compose_url. The port
 * is read by an emulated 32-bit wcstol, cut to 16 bits.
 */
#include "net/url.h"

#include <cstdint>

namespace tarvine {

namespace {

constexpr std::wstring_view scheme_separator = L"://";

void lower_ascii(std::wstring& text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
}

bool is_c_space(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// Reads a port the way a 32-bit wcstol(text, nullptr, 10) does (white space, sign,
// digits up to the first other character, saturation on overflow) and keeps the low
// 16 bits. Emulated so that the result does not depend on the width of `long`.
std::uint16_t read_port(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_c_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    constexpr std::int64_t limit_positive = 0x7FFFFFFF;
    constexpr std::int64_t limit_negative = 0x80000000;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - L'0');
        // Capping at one past the negative limit keeps a long run of digits from overflowing the
        // 64-bit value, and it still reads as an overflow for either sign.
        if (magnitude > limit_negative) magnitude = limit_negative + 1;  // saturated below
    }
    std::int64_t value;
    if (negative)
        value = magnitude > limit_negative ? -limit_negative : -magnitude;
    else
        value = magnitude > limit_positive ? limit_positive : magnitude;
    // Example: "70000" keeps its low 16 bits and gives 4464, and "-1" gives 65535.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
}

}  // namespace

bool parse_url(const std::wstring& text, UrlParts& parts) {
    if (text.empty()) return false;
    // The scheme is everything before the first "://", whatever its characters.
    const std::size_t separator = text.find(scheme_separator);
    if (separator == std::wstring::npos) return false;
    parts = UrlParts{};
    parts.scheme = text.substr(0, separator);
    lower_ascii(parts.scheme);

    const std::wstring rest = text.substr(separator + scheme_separator.size());
    const std::size_t slash = rest.find(L'/');
    std::wstring authority = rest.substr(0, slash);
    const std::wstring path_and_query = slash == std::wstring::npos ? std::wstring() : rest.substr(slash);
    if (authority.empty()) return false;

    // The last "@" ends the user part, so an "@" inside the user part stays in it.
    if (const std::size_t at = authority.rfind(L'@'); at != std::wstring::npos) {
        const std::wstring user_part = authority.substr(0, at);
        authority.erase(0, at + 1);
        // The last ":" of the user part splits it, so the user name may hold colons and the
        // password may not.
        if (const std::size_t colon = user_part.rfind(L':'); colon != std::wstring::npos) {
            parts.user = user_part.substr(0, colon);
            parts.password = user_part.substr(colon + 1);
        } else {
            parts.user = user_part;
        }
    }

    // With the user part gone, the first ":" starts the port. "host:" reads an empty text, giving
    // port 0, the scheme's default.
    if (const std::size_t colon = authority.find(L':'); colon != std::wstring::npos) {
        parts.port = read_port(std::wstring_view(authority).substr(colon + 1));
        authority.erase(colon);
    }
    parts.host = authority;
    lower_ascii(parts.host);
    if (parts.host.empty()) return false;

    const std::size_t question = path_and_query.find(L'?');
    std::wstring path_proper = path_and_query.substr(0, question);
    if (question != std::wstring::npos) parts.query = path_and_query.substr(question);

    // path_proper is empty or begins with "/", so last_slash is never npos here. Example:
    // "/b/c.zip" gives path "/b/" and file "c.zip".
    if (!path_proper.empty()) {
        const std::size_t last_slash = path_proper.rfind(L'/');
        parts.file = path_proper.substr(last_slash + 1);
        // Up to and with the last "/": a doubled slash before the file stays doubled.
        parts.path = path_proper.substr(0, last_slash + 1);
    }
    if (parts.path.empty() || parts.path.back() != L'/') parts.path += L'/';
    return true;
}

std::wstring compose_url(const UrlParts& parts) {
    std::wstring url = parts.scheme + L"://";
    if (!parts.user.empty() || !parts.password.empty()) url += parts.user + L":" + parts.password + L"@";
    url += parts.host;
    const bool default_port = parts.port == 0 || (parts.port == 80 && parts.scheme == L"http") ||
                              (parts.port == 443 && parts.scheme == L"https");
    if (!default_port) url += L":" + std::to_wstring(parts.port);
    url += parts.path;
    url += parts.file;
    url += parts.query;
    return url;
}

std::wstring resolve_url(const std::wstring& base, const std::wstring& reference) {
    if (base.empty() || reference.empty()) return {};
    UrlParts parts;
    if (!parse_url(base, parts)) return {};
    // A reference holding "://" is already absolute and is returned unchanged.
    if (reference.find(scheme_separator) != std::wstring::npos) return reference;
    if (reference.starts_with(L"//")) return parts.scheme + L":" + reference;
    if (reference.starts_with(L"/")) {
        // A reference that starts with "/" replaces everything after the base's authority. The
        // authority is kept as written, in its own case and with any user part. Without a slash,
        // find yields npos and substr keeps the whole base.
        const std::size_t authority_start = base.find(scheme_separator) + scheme_separator.size();
        const std::size_t slash = base.find(L'/', authority_start);
        return base.substr(0, slash) + reference;
    }
    parts.path += reference;
    parts.file.clear();
    parts.query.clear();
    return compose_url(parts);
}

}  // namespace tarvine
