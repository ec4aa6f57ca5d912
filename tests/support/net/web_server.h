// A loopback HTTP or HTTPS server with fixed routes for the transport tests, started
// and stopped by the test. Not available in the Windows build (start() is false there).
//
// Routes (GET):
//   /bytes/N            200 with N bytes of pattern_byte(i), by Content-Length
//   /chunked/N          200 with the same N bytes, chunked, in pieces of various sizes
//   /empty              200 with an empty body
//   /status/CODE        that status (a short body unless 204 or 304)
//   /redirect/CODE?to=U that status with Location: U
//   /chain/N            302 to /chain/N-1; /chain/0 answers 200 "end of chain"
//   /slow/MS            waits MS milliseconds, then 200 "slow"
//   /headers            200 with the request's headers, one "name: value" line each
//   /flaky/KEY          500 on the first request for KEY, 200 "recovered" after
//   /file?path=P        200 with the bytes of the local file P (404 when unreadable)
//   anything else       200 with the request target as received
// Every request is recorded with its raw target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testnet {

// Byte i of the bodies of /bytes and /chunked (zero bytes included).
inline char pattern_byte(std::size_t i) { return static_cast<char>((i * 7 + i / 251) & 0xFF); }

class WebServer {
public:
    enum class Kind { http, https };
    // `cert_file` and `key_file` (PEM) for an HTTPS server.
    explicit WebServer(Kind kind = Kind::http, std::string cert_file = {}, std::string key_file = {});
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens on 127.0.0.1 (a free port when `port` is 0). False when it cannot.
    bool start(std::uint16_t port = 0);
    void stop();

    std::uint16_t port() const;
    // "http://127.0.0.1:PORT" + path_and_query (https for an HTTPS server).
    std::wstring url(const std::string& path_and_query) const;

    // Raw request targets received so far, in order.
    std::vector<std::string> targets() const;
    // How many requests had exactly this target.
    int count(const std::string& target) const;

    struct State;  // the server's own

private:
    std::unique_ptr<State> state_;
};

}  // namespace testnet
