// The WinHTTP error codes the POSIX HTTP transport reports, and libcurl's results
// mapped onto them so that failures read the same on every platform.
#pragma once

#include <curl/curl.h>

#include <cstdint>

namespace platform::winhttp_error {

constexpr std::uint32_t invalid_handle = 6;
constexpr std::uint32_t not_enough_memory = 8;
constexpr std::uint32_t invalid_parameter = 87;
constexpr std::uint32_t timeout = 12002;
constexpr std::uint32_t internal_error = 12004;
constexpr std::uint32_t invalid_url = 12005;
constexpr std::uint32_t operation_cancelled = 12017;
constexpr std::uint32_t name_not_resolved = 12007;
constexpr std::uint32_t incorrect_handle_state = 12019;
constexpr std::uint32_t cannot_connect = 12029;
constexpr std::uint32_t connection_error = 12030;
constexpr std::uint32_t header_not_found = 12150;
constexpr std::uint32_t invalid_server_response = 12152;
constexpr std::uint32_t redirect_failed = 12156;
constexpr std::uint32_t secure_channel_error = 12157;
constexpr std::uint32_t secure_failure = 12175;
constexpr std::uint32_t response_drain_overflow = 12202;

// The code WinHTTP gives for the failure libcurl reports as `result`.
std::uint32_t from_curl(CURLcode result);

}  // namespace platform::winhttp_error
