#include "language_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/native_path.h"
#include "platform/utf8.h"

namespace farhost {

namespace {

// The text between the quotes, with \" \\ \n \t escapes.
std::wstring unquote(const std::wstring& line) {
    std::wstring text;
    const std::size_t end = line.rfind(L'"');
    for (std::size_t i = 1; i < end; ++i) {
        wchar_t c = line[i];
        if (c == L'\\' && i + 1 < end) {
            const wchar_t next = line[++i];
            c = next == L'n' ? L'\n' : next == L't' ? L'\t' : next;
        }
        text += c;
    }
    return text;
}

}  // namespace

LanguageFile parse_language_file(const std::string& utf8_text) {
    LanguageFile file;
    std::istringstream lines(utf8_text);
    std::string raw;
    bool first = true;
    while (std::getline(lines, raw)) {
        if (first && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        first = false;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::wstring line = platform::from_utf8(raw);
        const std::size_t start = line.find_first_not_of(L" \t");
        if (start == std::wstring::npos) continue;
        if (line.compare(start, 10, L".Language=") == 0) {
            const std::wstring rest = line.substr(start + 10);
            file.language = rest.substr(0, rest.find(L','));
        } else if (line[start] == L'"') {
            file.messages.push_back(unquote(line.substr(start)));
        }
    }
    return file;
}

LanguageFile load_language_file(const std::wstring& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    LanguageFile chosen;
    bool found = false;
    for (const auto& item : fs::directory_iterator(platform::to_native_path(folder), error)) {
        if (item.path().extension() != ".lng") continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        LanguageFile file = parse_language_file(content.str());
        if (file.language == L"English") return file;
        if (!found) chosen = std::move(file);
        found = true;
    }
    return chosen;
}

}  // namespace farhost
