// What the fuzz targets share: the input as text, split in two, and a failed
// expectation that stops the run with a report (so libFuzzer keeps the reproducer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace fuzz {

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Before and after the first line feed (the second part empty without one).
inline std::pair<std::string_view, std::string_view> split_line(std::string_view text) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return {text, {}};
    return {text.substr(0, end), text.substr(end + 1)};
}

// The input as wide text taken unit by unit (any value a wchar_t can hold).
inline std::wstring raw_wide(std::string_view bytes) {
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t unit = 0;
        for (std::size_t b = 0; b < sizeof(wchar_t); ++b)
            unit = static_cast<wchar_t>(static_cast<std::uint32_t>(unit) |
                                        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i * sizeof(wchar_t) + b]))
                                            << (8 * b));
        text[i] = unit;
    }
    return text;
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "expectation failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_EXPECT(condition) \
    do {                       \
        if (!(condition)) ::fuzz::fail(#condition); \
    } while (false)
