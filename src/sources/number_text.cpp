/*
 * Reads a signed decimal number from 8-bit text, limited to the 32-bit range, without depending on
 * the platform's long.
 */
#include "sources/number_text.h"

namespace tarvine {

std::int64_t read_long32(std::string_view text) {
    std::size_t i = 0;
    const auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && is_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr std::int64_t most_positive = 0x7FFFFFFF;
    // The negative limit is one larger, so "-2147483648" reads exactly and "-9999999999" saturates
    // to it.
    constexpr std::int64_t most_negative = 0x80000000;
    const std::int64_t limit = negative ? most_negative : most_positive;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stopping at the limit also keeps long digit runs from overflowing; for example,
        // "3000000000" gives 2147483647.
        if (magnitude > limit) {
            magnitude = limit;
            break;
        }
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace tarvine
