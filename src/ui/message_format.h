// Language-file messages with numbers in them. The language file is outside input, so
// a message is never handed to printf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace tarvine {

// Each "%d" takes the next of `values` in turn, "%%" gives "%", anything else (a "%d"
// beyond the values, any other conversion) is kept as written. The result is cut to
// `limit` UTF-16 units, never between the halves of a surrogate pair.
std::wstring format_integers(const std::wstring& format, std::initializer_list<std::int64_t> values,
                             std::size_t limit);

}  // namespace tarvine
