// Conversions between the system's 8-bit ("ANSI") code page and wide text.
// The POSIX build takes the locale's multibyte encoding (UTF-8 here) as that code page.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Invalid input becomes the replacement character; nothing is ever reported.
std::wstring ansi_to_wide(std::string_view text);

// Characters the code page cannot hold become its default character.
std::string wide_to_ansi(std::wstring_view text);

}  // namespace platform
