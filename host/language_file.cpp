/*
 * Reads .lng language files. parse_language_file turns UTF-8 text into a language name, a
 * description and the quoted messages in order. load_language_file scans a folder and picks one
 * file, and language_from_environment supplies the wanted language from the locale variables.
 * Files without a valid .Language= header are never chosen.
 */
#include "language_file.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/native_path.h"
#include "platform/utf8.h"

namespace farhost {

namespace {

// The text between the opening quote and the last one (or the end of the line), with
// the host's escapes: \\ \" \n \r \t \b, and "" for a quote; any other \x is kept.
std::wstring unquote(const std::wstring& line) {
    std::wstring text;
    // When the only quote is the opening one, rfind returns 0 and the text runs to the end of the
    // line: "abc without a closing quote gives abc.
    std::size_t end = line.rfind(L'"');
    if (end == 0) end = line.size();
    for (std::size_t i = 1; i < end; ++i) {
        const wchar_t c = line[i];
        // A backslash just before the end is kept as it is.
        if (c == L'\\' && i + 1 < end) {
            const wchar_t next = line[i + 1];
            const wchar_t* const from = L"\\\"nrtb";
            const wchar_t* const to = L"\\\"\n\r\t\b";
            // Each escape letter maps to the same position in `to`, so 'n' (index 2) gives a
            // newline. wcschr also matches the terminating null, and `next` being nonzero rules
            // that out.
            if (const wchar_t* hit = std::wcschr(from, next); hit && next) {
                text += to[hit - from];
                ++i;
                continue;
            }
        } else if (c == L'"' && i + 1 < end && line[i + 1] == L'"') {
            text += L'"';
            ++i;
            continue;
        }
        text += c;
    }
    return text;
}

bool equal_ignoring_case(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

}  // namespace

LanguageFile parse_language_file(const std::string& text) {
    LanguageFile file;
    std::istringstream lines(text);
    std::string raw;
    bool first = true;
    while (std::getline(lines, raw)) {
        // A UTF-8 byte-order mark is dropped from the first line only.
        if (first && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        first = false;
        // getline keeps the '\r' of CRLF lines, and it is cut here so it does not end up in
        // messages.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::wstring line = platform::from_utf8(raw);
        // The header starts at column 0, any case, before the first message; only the
        // right end is trimmed, so a space after '=' spoils the name.
        if (file.messages.empty() && file.language.empty() && line.size() > 10 &&
            equal_ignoring_case(line.substr(0, 10), L".language=")) {
            std::wstring rest = line.substr(10);
            while (!rest.empty() && (rest.back() == L' ' || rest.back() == L'\t')) rest.pop_back();
            const std::size_t comma = rest.find(L',');
            // The name must be non-empty and must not start with a space:
            // ".Language=English,English" gives "English" and "English". A spoiled header leaves
            // the language empty, so a later header line before the first message is still
            // accepted.
            if (comma != std::wstring::npos && comma > 0 && rest[0] != L' ') {
                file.language = rest.substr(0, comma);
                file.description = rest.substr(comma + 1);
            }
            continue;
        }
        const std::size_t start = line.find_first_not_of(L" \t");
        // Every line whose first non-blank character is a quote becomes the next message, so a
        // message's index is its order among such lines; any other line is skipped.
        if (start != std::wstring::npos && line[start] == L'"') file.messages.push_back(unquote(line.substr(start)));
    }
    return file;
}

std::wstring language_of_locale(const std::string& locale) {
    static const std::pair<const char*, const wchar_t*> known[] = {
        {"en", L"English"},   {"ru", L"Russian"}, {"cs", L"Czech"},     {"de", L"German"},    {"hu", L"Hungarian"},
        {"pl", L"Polish"},    {"es", L"Spanish"}, {"sk", L"Slovak"},    {"it", L"Italian"},   {"uk", L"Ukrainian"},
        {"be", L"Belarusian"}, {"lt", L"Lithuanian"}, {"pt", L"Portuguese"},
    };
    // Only the part before '_', '.', '@' or '-' counts: "ru_RU.UTF-8" gives "ru", so Russian, and
    // unknown codes give English.
    const std::string code = locale.substr(0, locale.find_first_of("_.@-"));
    for (const auto& [prefix, name] : known)
        if (code == prefix) return name;
    return L"English";
}

std::wstring language_from_environment() {
    // LC_ALL wins over LC_MESSAGES, which wins over LANG; an unset or empty variable is skipped.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return language_of_locale(value);
    return L"English";
}

LanguageFile load_language_file(const std::wstring& folder, const std::wstring& language) {
    namespace fs = std::filesystem;
    std::error_code error;
    LanguageFile exact, english, last;
    // A missing or unreadable folder sets `error` and yields no entries, so an empty LanguageFile
    // comes back.
    for (const auto& item : fs::directory_iterator(platform::to_native_path(folder), error)) {
        if (item.path().extension() != ".lng") continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        LanguageFile file = parse_language_file(content.str());
        if (file.language.empty()) continue;
        // Preference is the first file in the wanted language (case-insensitive), else the first
        // English one, else the last valid file read; directory order is unspecified, so "first"
        // and "last" depend on the file system.
        if (exact.language.empty() && equal_ignoring_case(file.language, language)) exact = file;
        if (english.language.empty() && equal_ignoring_case(file.language, L"English")) english = file;
        last = std::move(file);
    }
    if (!exact.language.empty()) return exact;
    if (!english.language.empty()) return english;
    return last;
}

}  // namespace farhost
