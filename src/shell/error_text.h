// Failures are values: an operation that can fail returns false and leaves an English
// description in the `error_text` of the object that did the work.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system_error.h"

namespace tarvine {

// `text`, and when `code` is not 0: a line feed (unless `text` is empty), the code as
// "[0x%08X]" and the system's description of it (or `module`'s), with trailing line
// breaks and spaces removed.
std::wstring compose_error(std::wstring_view text, std::uint32_t code,
                           platform::MessageModule module = nullptr);

template <class Holder>
void set_error(Holder& holder, const wchar_t* text, std::uint32_t code = 0,
               platform::MessageModule module = nullptr) {
    holder.error_text = compose_error(text ? std::wstring_view(text) : std::wstring_view(), code, module);
}

// `text`, a line feed and `detail` (the file, folder or expression concerned), then the
// code as set_error adds it.
template <class Holder>
void set_error_detail(Holder& holder, std::wstring_view text, std::wstring_view detail, std::uint32_t code = 0) {
    std::wstring line(text);
    line += L'\n';
    line += detail;
    holder.error_text = compose_error(line, code);
}

// Passes a callee's failure on to the caller.
template <class To, class From>
bool pass_error(To& to, const From& from) {
    if (static_cast<const void*>(&to.error_text) != static_cast<const void*>(&from.error_text))
        to.error_text = from.error_text;
    return false;
}

}  // namespace tarvine
