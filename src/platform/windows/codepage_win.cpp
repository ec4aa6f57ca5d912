/*
 * Converts between the system's ANSI code page and wide text in two calls each: one measures the
 * result, the next converts into a buffer of exactly that size.
 */
#include "platform/codepage.h"

#include <windows.h>

#include <climits>

namespace platform {

std::wstring ansi_to_wide(std::string_view text) {
    // Empty input, input too long for the int length the API takes, and a failed measure all give
    // empty text.
    if (text.empty() || text.size() > INT_MAX) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, result.data(), length);
    return result;
}

std::string wide_to_ansi(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, result.data(), length, nullptr, nullptr);
    return result;
}

}  // namespace platform
