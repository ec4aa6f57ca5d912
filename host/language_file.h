// A plug-in's language file (".lng"): a ".Language=Name,Description" header line, then
// one quoted message per line, in message-id order. Lines that are not quoted (labels,
// comments) are skipped. As in the host, file names do not matter: the header decides.
#pragma once

#include <string>
#include <vector>

namespace farhost {

struct LanguageFile {
    std::wstring language;               // e.g. "English"; empty when the header is missing or broken
    std::wstring description;            // e.g. "Russian (Русский)"
    std::vector<std::wstring> messages;  // by message id
};

LanguageFile parse_language_file(const std::string& text);

// The host's interface language for a locale name as the environment gives it
// ("ru_RU.UTF-8" -> "Russian"); English for an empty or unknown one.
std::wstring language_of_locale(const std::string& locale);

// The interface language the environment asks for (LC_ALL, LC_MESSAGES, LANG, the
// first one set).
std::wstring language_from_environment();

// The host's choice among the ".lng" files in `folder`: the one in `language`, else
// the English one, else the last valid one in directory order; empty when none fits.
LanguageFile load_language_file(const std::wstring& folder, const std::wstring& language);

}  // namespace farhost
