// SHA-256 of bytes in memory, by the system's cryptography (CNG on Windows, OpenSSL's
// libcrypto elsewhere): downloads pinned by their hash are checked against it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// False when the library fails (the digest is then unusable).
bool sha256(const void* data, std::size_t size, Sha256Digest& digest);

}  // namespace platform
