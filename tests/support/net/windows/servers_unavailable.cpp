// The loopback test servers need cpp-httplib, openssl, tinyproxy and squid, which the
// Windows build does not have: every start fails, and the tests that need a server
// skip. Free ports are real, for the tests that need no server.
#include <winsock2.h>
#include "support/net/free_port.h"
#include "support/net/ntlm_proxy_process.h"
#include "support/net/proxy_process.h"
#include "support/net/raw_server.h"
#include "support/net/test_certificates.h"
#include "support/net/trickle_server.h"
#include "support/net/web_server.h"

namespace testnet {

// Empty state: the constructors never create one, and no method below reads it.
struct WebServer::State {};
WebServer::WebServer(Kind, std::string, std::string) {}
WebServer::~WebServer() = default;
// Fails at once, so every test that needs this server skips.
bool WebServer::start(std::uint16_t) { return false; }
void WebServer::stop() {}
std::uint16_t WebServer::port() const { return 0; }
std::wstring WebServer::url(const std::string&) const { return {}; }
std::vector<std::string> WebServer::targets() const { return {}; }
int WebServer::count(const std::string&) const { return 0; }

struct RawServer::State {};
RawServer::RawServer(std::string, std::string) {}
RawServer::~RawServer() = default;
bool RawServer::start() { return false; }
std::uint16_t RawServer::port() const { return 0; }
std::wstring RawServer::url(const std::string&) const { return {}; }
std::uint64_t RawServer::bytes_sent() const { return 0; }

struct TrickleServer::State {};
TrickleServer::TrickleServer(std::chrono::milliseconds) {}
TrickleServer::~TrickleServer() = default;
bool TrickleServer::start() { return false; }
std::wstring TrickleServer::url(const std::string&) const { return {}; }
int TrickleServer::answered() const { return 0; }

struct ProxyProcess::State {};
ProxyProcess::ProxyProcess(std::string, std::string) {}
ProxyProcess::~ProxyProcess() = default;
bool ProxyProcess::start() { return false; }
void ProxyProcess::stop() {}
std::uint16_t ProxyProcess::port() const { return 0; }
// Text shown in the skipping test's message.
std::string ProxyProcess::diagnostics() const { return "no test servers in the Windows build"; }

struct NtlmProxyProcess::State {};
NtlmProxyProcess::NtlmProxyProcess() {}
NtlmProxyProcess::~NtlmProxyProcess() = default;
bool NtlmProxyProcess::start() { return false; }
void NtlmProxyProcess::stop() {}
std::uint16_t NtlmProxyProcess::port() const { return 0; }
std::string NtlmProxyProcess::diagnostics() const { return "no test servers in the Windows build"; }
std::vector<std::string> NtlmProxyProcess::handshake() const { return {}; }
std::vector<std::string> NtlmProxyProcess::requests(std::size_t) const { return {}; }

// Null is the same result as a build without openssl, so certificate tests skip the same way.
const TestCertificates* test_certificates() { return nullptr; }

namespace {

bool winsock_ready() {
    // WSAStartup runs once, on the first call, and its outcome is kept for all later calls.
    static const bool ready = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

// Port and address go in network byte order; port 0 leaves the choice to bind.
sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

// Binds to port 0, reads the chosen port back, then closes the socket, so the port is only known
// to have been free at that moment. Any failure gives 0.
std::uint16_t free_loopback_port() {
    if (!winsock_ready()) return 0;
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return 0;
    sockaddr_in address = loopback(0);
    int length = sizeof address;
    std::uint16_t port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    closesocket(s);
    return port;
}

bool accepts_connections(std::uint16_t port) {
    if (!winsock_ready()) return false;
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return false;
    const sockaddr_in address = loopback(port);
    // A blocking connect: true only when something on loopback accepted the connection.
    const bool ok = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    closesocket(s);
    return ok;
}

}  // namespace testnet
