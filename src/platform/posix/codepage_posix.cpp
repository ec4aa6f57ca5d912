#include "platform/codepage.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>

namespace platform {

namespace {

// The environment's character encoding, or UTF-8 when it names none (the plain C
// locale): the POSIX stand-in for the system ANSI code page. Applied per call with
// uselocale, so the process locale is never changed.
locale_t ansi_locale() {
    static const locale_t locale = [] {
        locale_t chosen = newlocale(LC_CTYPE_MASK, "", nullptr);
        if (chosen) {
            const char* codeset = nl_langinfo_l(CODESET, chosen);
            if (std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || std::strcmp(codeset, "ASCII") == 0) {
                freelocale(chosen);
                chosen = nullptr;
            }
        }
        if (!chosen) chosen = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return chosen;
    }();
    return locale;
}

class ScopedLocale {
public:
    ScopedLocale() : previous_(ansi_locale() ? uselocale(ansi_locale()) : nullptr) {}
    ~ScopedLocale() {
        if (previous_) uselocale(previous_);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    locale_t previous_;
};

constexpr wchar_t replacement_character = 0xFFFD;
constexpr char default_character = '?';

}  // namespace

std::wstring ansi_to_wide(std::string_view text) {
    ScopedLocale locale;
    std::wstring result;
    result.reserve(text.size());
    std::mbstate_t state{};
    std::size_t pos = 0;
    while (pos < text.size()) {
        wchar_t wc = 0;
        const std::size_t used = std::mbrtowc(&wc, text.data() + pos, text.size() - pos, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            // An invalid or truncated sequence: one replacement per offending byte.
            result += replacement_character;
            state = std::mbstate_t{};
            ++pos;
        } else if (used == 0) {  // an embedded zero byte
            result += L'\0';
            ++pos;
        } else {
            result += wc;
            pos += used;
        }
    }
    return result;
}

std::string wide_to_ansi(std::wstring_view text) {
    ScopedLocale locale;
    std::string result;
    result.reserve(text.size());
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (wchar_t wc : text) {
        const std::size_t written = std::wcrtomb(buffer, wc, &state);
        if (written == static_cast<std::size_t>(-1)) {
            result += default_character;
            state = std::mbstate_t{};
        } else {
            result.append(buffer, written);
        }
    }
    return result;
}

}  // namespace platform
