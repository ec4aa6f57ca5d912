/*
 * Converts a stored setting into the type a GET asks for, reading numbers out of text the way
 * SQLite does. stored_bytes turns any stored value into bytes, and convert_setting reads those
 * bytes back as a number, a string or a blob.
 */
#include "setting_conversion.h"

#include <limits>

#include "platform/utf8.h"

namespace farhost {

namespace {

// The bits are read as signed, so a number of 2^64-1 becomes "-1".
std::string decimal(std::uint64_t bits) { return std::to_string(static_cast<std::int64_t>(bits)); }

// The stored value's bytes as SQLite keeps them: text as UTF-8, a blob as is.
std::string stored_bytes(const SettingValue& v) {
    switch (v.type) {
        case far::FST_QWORD: return decimal(v.number);
        case far::FST_STRING: return platform::to_utf8(v.text);
        default: return std::string(v.data.begin(), v.data.end());
    }
}

}  // namespace

std::int64_t leading_integer(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint64_t magnitude = 0;
    // The saturation bound is 2^63-1 for a positive number and 2^63 for a negative one, which maps
    // to the int64 minimum below.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Once another digit would pass the bound, the magnitude sticks at it. For example, twenty
        // nines give 2^63-1 instead of wrapping.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (!negative) return static_cast<std::int64_t>(magnitude);
    return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

bool convert_setting(const SettingValue& stored, far::FARSETTINGSTYPES wanted, SettingValue& out) {
    out = {};
    out.type = wanted;
    switch (wanted) {
        case far::FST_QWORD:
            out.number = stored.type == far::FST_QWORD
                             ? stored.number
                             : static_cast<std::uint64_t>(leading_integer(stored_bytes(stored)));
            return true;
        case far::FST_STRING: {
            if (stored.type == far::FST_STRING) {
                out.text = stored.text;
                return true;
            }
            std::string bytes = stored_bytes(stored);
            // Cuts at the first NUL, so a blob "ab\0cd" reads as the string "ab".
            if (const auto nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
            out.text = platform::from_utf8(bytes);
            return true;
        }
        case far::FST_DATA: {
            const std::string bytes = stored_bytes(stored);
            out.data.assign(bytes.begin(), bytes.end());
            return true;
        }
        default:
            return false;
    }
}

}  // namespace farhost
