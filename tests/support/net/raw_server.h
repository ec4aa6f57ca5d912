// A loopback TCP server that answers every connection with fixed bytes (possibly none)
// after reading the request head, then closes it: for answers no HTTP server gives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace testnet {

class RawServer {
public:
    explicit RawServer(std::string reply);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    bool start();  // false when it cannot (or in the Windows build)
    std::uint16_t port() const;
    std::wstring url(const std::string& path) const;

    struct State;  // the server's own

private:
    std::unique_ptr<State> state_;
};

}  // namespace testnet
