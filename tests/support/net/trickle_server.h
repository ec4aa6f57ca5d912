// A loopback HTTP server that never finishes an answer: after the request head it sends
// 200 with a large Content-Length, then one body byte per interval, for as long as the
// client stays (the kind of server that keeps a request alive without end).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace testnet {

class TrickleServer {
public:
    explicit TrickleServer(std::chrono::milliseconds interval);
    ~TrickleServer();
    TrickleServer(const TrickleServer&) = delete;
    TrickleServer& operator=(const TrickleServer&) = delete;

    bool start();  // false when it cannot (or in the Windows build)
    std::wstring url(const std::string& path) const;

    // Requests answered so far (each is then trickling until its client leaves).
    int answered() const;

    struct State;  // the server's own

private:
    std::unique_ptr<State> state_;
};

}  // namespace testnet
