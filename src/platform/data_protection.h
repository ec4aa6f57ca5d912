// Protecting small secrets (the proxy password) so that only the current user of this
// machine can read them back. The protected bytes are opaque and tamper-evident.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

// False when the secret cannot be protected; nothing is then to be stored.
bool protect_for_user(const Bytes& plain, Bytes& sealed);

// False when `sealed` was not made by protect_for_user for this user or was altered.
bool unprotect_for_user(const Bytes& sealed, Bytes& plain);

}  // namespace platform
