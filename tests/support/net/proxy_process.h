// A real proxy (tinyproxy) on a free loopback port with Basic authentication, started
// as a child process by the test and killed when the object goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace testnet {

class ProxyProcess {
public:
    ProxyProcess(std::string user, std::string password);
    ~ProxyProcess();
    ProxyProcess(const ProxyProcess&) = delete;
    ProxyProcess& operator=(const ProxyProcess&) = delete;

    // False when tinyproxy cannot be started or does not listen within a few seconds
    // (or in the Windows build).
    bool start();
    void stop();
    std::uint16_t port() const;
    // What went wrong, for the test's message.
    std::string diagnostics() const;

    struct State;  // the server's own

private:
    std::unique_ptr<State> state_;
};

}  // namespace testnet
