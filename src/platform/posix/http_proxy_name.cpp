#include "http_proxy_name.h"

#include <vector>

#include "http_wire_text.h"
#include "platform/utf8.h"

namespace platform {

namespace {

std::vector<std::wstring_view> split_entries(std::wstring_view list) {
    std::vector<std::wstring_view> entries;
    std::size_t start = 0;
    // Reaching i == size acts as a final separator, and empty runs are skipped, so "a;;b " yields
    // "a" and "b".
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i == list.size() || list[i] == L';' || list[i] == L' ' || list[i] == L'\t') {
            if (i > start) entries.push_back(list.substr(start, i - start));
            start = i + 1;
        }
    }
    return entries;
}

bool equals_ascii_nocase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded.
        auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string as_proxy_url(std::wstring_view server) {
    if (const std::size_t separator = server.find(L"://"); separator != std::wstring_view::npos)
        server.remove_prefix(separator + 3);
    while (!server.empty() && server.back() == L'/') server.remove_suffix(1);
    if (server.empty()) return {};
    std::string url = "http://" + to_utf8(server);
    if (server.find(L':') == std::wstring_view::npos) url += ":80";
    return url;
}

}  // namespace

std::string curl_proxy_from_winhttp_name(std::wstring_view proxy_list, bool secure) {
    const std::wstring_view wanted = secure ? L"https" : L"http";
    std::wstring_view general;
    for (const std::wstring_view entry : split_entries(proxy_list)) {
        const std::size_t equals = entry.find(L'=');
        if (equals == std::wstring_view::npos) {
            if (general.empty()) general = entry;
        } else if (equals_ascii_nocase(entry.substr(0, equals), wanted)) {
            return as_proxy_url(entry.substr(equals + 1));
        }
    }
    // With no matching entry and no general one, this returns empty.
    return as_proxy_url(general);
}

}  // namespace platform
