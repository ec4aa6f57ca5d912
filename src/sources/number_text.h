// Numbers in 8-bit text (catalogue attributes, capture groups), read the way a 32-bit
// strtol(text, nullptr, 10) reads them, whatever the width of `long` on the platform.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvine {

// Leading white space and a sign accepted, reading stops at the first non-digit, no
// digits give 0, values beyond 32 bits saturate; widened to 64 bits.
std::int64_t read_long32(std::string_view text);

}  // namespace tarvine
