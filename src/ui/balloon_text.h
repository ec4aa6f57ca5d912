// The balloon's text: message 50 with the number of updates in place of its "%d".
#pragma once

#include <string>

namespace tarvine {

// The language file is outside input, so the message is never handed to printf: the
// first "%d" takes the count, "%%" gives "%", anything else is kept as written. At
// most 255 UTF-16 units (the balloon's limit less the terminator).
std::wstring balloon_text(const std::wstring& format, int count);

inline constexpr std::size_t balloon_text_limit = 255;

}  // namespace tarvine
