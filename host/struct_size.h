// The host's check of a caller's StructSize: at least the structure it knows, and
// not above 64 KiB, which it takes for garbage.
#pragma once

#include <cstddef>

namespace farhost {

constexpr std::size_t largest_struct_size = 65536;

constexpr bool struct_size_ok(std::size_t given, std::size_t needed) {
    return given >= needed && given <= largest_struct_size;
}

}  // namespace farhost
