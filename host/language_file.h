// A plug-in's language file (".lng"): a ".Language=" header line, then one quoted
// message per line, in message-id order. Lines that are not quoted (labels, comments)
// are skipped.
#pragma once

#include <string>
#include <vector>

namespace farhost {

struct LanguageFile {
    std::wstring language;               // e.g. "English"
    std::vector<std::wstring> messages;  // by message id
};

LanguageFile parse_language_file(const std::string& utf8_text);

// The English language file among the ".lng" files in `folder`, or the first one;
// empty when there is none.
LanguageFile load_language_file(const std::wstring& folder);

}  // namespace farhost
