// The proxy password as it is stored: protected for the current user, never in clear.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvine {

std::optional<std::vector<std::uint8_t>> protect_password(const std::wstring& password);

// Nothing when the bytes were not protected by this user (or were altered).
std::optional<std::wstring> unprotect_password(const std::vector<std::uint8_t>& sealed);

}  // namespace tarvine
