/*
 * Builds the text that set_error and set_error_detail store: the given text, then, for a nonzero
 * code, the code in brackets and the system's description of it.
 */
#include "shell/error_text.h"

#include <cwchar>

namespace tarvine {

std::wstring compose_error(std::wstring_view text, std::uint32_t code, platform::MessageModule module) {
    std::wstring result(text);
    if (code == 0) return result;

    if (!result.empty()) result += L'\n';
    wchar_t bracketed[16];
    // Sixteen wide characters hold the twelve of the bracket form plus its terminator; code 5, for
    // example, gives "[0x00000005]".
    std::swprintf(bracketed, sizeof bracketed / sizeof *bracketed, L"[0x%08X]", static_cast<unsigned>(code));
    result += bracketed;

    const std::wstring description = platform::describe_system_error(code, module);
    if (!description.empty()) {
        result += L' ';
        result += description;
    }
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' '))
        result.pop_back();
    return result;
}

}  // namespace tarvine
