// Numbers in catalogue attributes and capture groups, and versions made of them.
// Input: up to four numbers separated by dots.
#include <array>
#include <cwchar>

#include "fuzz_input.h"
#include "sources/number_text.h"
#include "sources/version_numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::bytes_of(data, size);
    std::array<std::int64_t, 4> numbers{};
    // Up to four dot-separated parts, the rest zero: "1.2" gives {1,2,0,0}. Each must land in the
    // signed 32-bit range whatever its digits.
    for (std::int64_t& number : numbers) {
        const std::size_t dot = text.find('.');
        number = tarvine::read_long32(text.substr(0, dot));
        FUZZ_EXPECT(number >= -2147483648LL && number <= 2147483647LL);
        // After four parts the loop ends, so "1.2.3.4.5" leaves "5" unread.
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    const tarvine::PluginVersion read{numbers[0], numbers[1], numbers[2], numbers[3]};
    const std::wstring shown = tarvine::format_version(read);
    FUZZ_EXPECT(!shown.empty());
    // Every version formats to some text and is never newer than itself.
    FUZZ_EXPECT(!tarvine::is_newer(read, read));

    // Versions the host reports: unsigned 32-bit numbers widened.
    if (size >= 16) {
        // The first 16 bytes as four little-endian 32-bit words: FF FF FF FF gives 4294967295,
        // beyond what read_long32 returns, so comparisons meet both ranges.
        std::array<std::int64_t, 4> host{};
        for (std::size_t i = 0; i < 4; ++i)
            host[i] = static_cast<std::int64_t>(static_cast<std::uint32_t>(data[4 * i]) |
                                                static_cast<std::uint32_t>(data[4 * i + 1]) << 8 |
                                                static_cast<std::uint32_t>(data[4 * i + 2]) << 16 |
                                                static_cast<std::uint32_t>(data[4 * i + 3]) << 24);
        const tarvine::PluginVersion installed{host[0], host[1], host[2], host[3]};
        FUZZ_EXPECT(!tarvine::format_version(installed).empty());
        // Newer is one-way: two versions are never each newer than the other.
        FUZZ_EXPECT(!(tarvine::is_newer(installed, read) && tarvine::is_newer(read, installed)));
    }
    return 0;
}
