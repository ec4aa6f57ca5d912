// A loopback TCP server that answers every connection with fixed bytes (possibly none)
// after reading the request head, then closes it: for answers no HTTP server gives.
// With an endless tail it sends the tail again and again after the reply until the
// client goes away (or the server stops), counting the bytes sent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace testnet {

class RawServer {
public:
    explicit RawServer(std::string reply, std::string endless_tail = {});
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    bool start();  // false when it cannot (or in the Windows build)
    std::uint16_t port() const;
    std::wstring url(const std::string& path) const;
    std::uint64_t bytes_sent() const;  // over all connections so far

    struct State;  // the server's own

private:
    std::unique_ptr<State> state_;
};

}  // namespace testnet
