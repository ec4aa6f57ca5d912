// A loopback TCP port that was free a moment ago.
#pragma once

#include <cstdint>

namespace testnet {

std::uint16_t free_loopback_port();

// Whether something accepts connections on 127.0.0.1:port.
bool accepts_connections(std::uint16_t port);

}  // namespace testnet
