/*
 * Fills integers into a language-file message by hand, reading only "%d" and "%%", and caps the
 * result's length.
 */
#include "ui/message_format.h"

namespace tarvine {

std::wstring format_integers(const std::wstring& format, std::initializer_list<std::int64_t> values,
                             std::size_t limit) {
    std::wstring text;
    const std::int64_t* next = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A "%" as the last unit is copied as it stands.
        if (format[i] == L'%' && i + 1 < format.size()) {
            if (format[i + 1] == L'%') {
                text += L'%';
                ++i;
                continue;
            }
            if (format[i + 1] == L'd' && next != values.end()) {
                text += std::to_wstring(*next++);
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    if (text.size() > limit) {
        text.resize(limit);
        // A lone high surrogate left at the cut is dropped, so a limit of 5 can give 4 units.
        if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    }
    return text;
}

}  // namespace tarvine
