// 8-bit and UTF-8 text from outside (pages, catalogue texts, settings, the wire) into
// wide text and back.
#include <string>

#include "fuzz_input.h"
#include "platform/codepage.h"
#include "platform/utf8.h"

namespace {

bool is_scalar_value(wchar_t unit) {
    const auto cp = static_cast<std::uint32_t>(unit);
    if constexpr (sizeof(wchar_t) == 2) return true;  // surrogate pairs are checked by round trips
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp < 0xE000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytes_of(data, size);

    // UTF-8 in: only code points come out, and they survive the way back unchanged.
    const std::wstring decoded = platform::from_utf8(bytes);
    for (const wchar_t unit : decoded) FUZZ_EXPECT(is_scalar_value(unit));
    const std::string encoded = platform::to_utf8(decoded);
    FUZZ_EXPECT(platform::from_utf8(encoded) == decoded);

    // Any wide text out: the UTF-8 is valid and reads back as itself.
    const std::wstring wide = fuzz::raw_wide(bytes);
    const std::string wide_encoded = platform::to_utf8(wide);
    FUZZ_EXPECT(platform::to_utf8(platform::from_utf8(wide_encoded)) == wide_encoded);

    // The code page both ways (UTF-8 here).
    const std::wstring from_ansi = platform::ansi_to_wide(bytes);
    const std::string back = platform::wide_to_ansi(from_ansi);
    FUZZ_EXPECT(platform::ansi_to_wide(back) == from_ansi);
    (void)platform::wide_to_ansi(wide);
    return 0;
}
