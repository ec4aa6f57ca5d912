// Splitting, joining and resolving URLs. The rules are deliberately small: no
// percent-decoding, no fragments, no dot-segment removal, any scheme.
#pragma once

#include <cstdint>
#include <string>

namespace tarvine {

struct UrlParts {
    std::wstring scheme;  // before the first "://", lower-cased
    std::wstring host;    // lower-cased, never empty after a successful parse
    std::uint16_t port = 0;  // 0: the scheme's default
    std::wstring path;    // directory part, begins and ends with "/"
    std::wstring file;    // last segment, possibly empty
    std::wstring query;   // from the first "?" on, "?" included
    std::wstring user;
    std::wstring password;
};

// False when `text` is not a URL; `parts` is then unspecified.
bool parse_url(const std::wstring& text, UrlParts& parts);

std::wstring compose_url(const UrlParts& parts);

// The absolute URL of `reference` found on the page at `base`; empty when either is
// empty or `base` does not parse.
std::wstring resolve_url(const std::wstring& base, const std::wstring& reference);

}  // namespace tarvine
