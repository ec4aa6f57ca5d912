#include "ui/balloon_text.h"

namespace tarvine {

std::wstring balloon_text(const std::wstring& format, int count) {
    std::wstring text;
    bool count_placed = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size()) {
            if (format[i + 1] == L'%') {
                text += L'%';
                ++i;
                continue;
            }
            if (format[i + 1] == L'd' && !count_placed) {
                text += std::to_wstring(count);
                count_placed = true;
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    if (text.size() > balloon_text_limit) {
        text.resize(balloon_text_limit);
        // Never end on the first half of a surrogate pair.
        if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    }
    return text;
}

}  // namespace tarvine
