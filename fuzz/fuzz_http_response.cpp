// What a web server or proxy answers, through the POSIX transport's real steps: libcurl
// reads the wire, the transport tracks status lines and Location headers, follows
// redirects and hands the body over. Input: the bytes every connection is answered
// with. The session's named proxy is the same loopback server, so redirects to any host
// (and https tunnels) stay on this machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>

#include "fuzz_input.h"
#include "platform/http_transport.h"

namespace {

class LoopbackAnswerer {
public:
    LoopbackAnswerer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            fuzz::fail("loopback server");
        port_ = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    std::uint16_t port() const { return port_; }

    void answer_with(std::string_view reply) {
        std::lock_guard lock(mutex_);
        reply_.assign(reply);
    }

private:
    void serve() {
        for (;;) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            timeval limit{5, 0};
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            // The whole request head first, so that closing sends no reset.
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                head.append(buffer, static_cast<std::size_t>(got));
            }
            std::string reply;
            {
                std::lock_guard lock(mutex_);
                reply = reply_;
            }
            for (std::size_t sent = 0; sent < reply.size();) {
                const ssize_t put = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (put <= 0) break;
                sent += static_cast<std::size_t>(put);
            }
            shutdown(client, SHUT_WR);
            close(client);
        }
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    std::string reply_;
};

void exchange(const std::wstring& proxy, bool secure) {
    platform::HttpSession* session = platform::http_open(L"Tarvine fuzz", &proxy);
    platform::HttpConnection* connection = session ? platform::http_connect(session, L"fuzz.test", 0) : nullptr;
    platform::HttpRequest* request =
        connection ? platform::http_open_request(connection, L"GET", L"/download.php?p=64", secure) : nullptr;
    if (request && platform::http_send_request(request) && platform::http_receive_response(request)) {
        std::uint32_t code = 0;
        if (platform::http_query_status_code(request, code)) FUZZ_EXPECT(code > 0);
        char buffer[8192];
        for (std::uint32_t available = 0; platform::http_query_data_available(request, available) && available > 0;) {
            std::uint32_t read = 0;
            if (!platform::http_read_data(request, buffer, sizeof buffer, read) || read == 0) break;
        }
    }
    if (request) platform::http_close(request);
    if (connection) platform::http_close(connection);
    if (session) platform::http_close(session);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LoopbackAnswerer server;
    static const std::wstring proxy = L"127.0.0.1:" + std::to_wstring(server.port());
    server.answer_with(fuzz::bytes_of(data, size));
    // A plain request through the proxy, and a secure one whose tunnel the answer refuses
    // or opens (no TLS server behind it, so the handshake fails at once).
    exchange(proxy, false);
    if (size > 0 && data[0] == 'H' && size % 2 == 0) exchange(proxy, true);
    return 0;
}
