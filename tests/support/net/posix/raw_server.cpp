/*
 * Serves raw bytes over HTTP on a kernel-chosen loopback port, one connection at a time, on a
 * background thread. For each client it reads the request head, sends the fixed reply and then, if
 * one was given, keeps repeating endless_tail until the client goes away or the server stops. It
 * counts every byte sent.
 */
#include "support/net/raw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace testnet {

struct RawServer::State {
    std::string reply;
    std::string endless_tail;
    // Atomic because bytes_sent() reads it on the test thread while serve() adds to it.
    std::atomic<std::uint64_t> sent{0};
    int listener = -1;
    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

namespace {

// False on timeout as well as on a poll error.
bool wait_readable(int fd, int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, milliseconds) > 0;
}

// Sends all of `bytes` unless the client goes away or the server stops.
bool send_all(RawServer::State& s, int client, const std::string& bytes) {
    std::size_t done = 0;
    // Waiting at most 100 ms for room to write lets a stop be noticed even when the client reads
    // nothing. A partial send just advances done.
    while (done < bytes.size() && !s.stopping) {
        pollfd p{client, POLLOUT, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        // MSG_NOSIGNAL makes a write to a closed client fail here instead of raising SIGPIPE.
        const ssize_t n = send(client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
        s.sent += static_cast<std::uint64_t>(n);
    }
    return done == bytes.size();
}

void serve(RawServer::State& s) {
    while (!s.stopping) {
        // The 100 ms wait bounds how long a stop takes while no client connects.
        if (!wait_readable(s.listener, 100)) continue;
        const int client = accept4(s.listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Read the request head (bounded), then answer and close.
        std::string head;
        char buffer[4096];
        // Reads until the blank line ending the head, 2 seconds without data, or a close. The head
        // itself is never used.
        while (head.find("\r\n\r\n") == std::string::npos && wait_readable(client, 2000)) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        // With a tail, sending only ends when send_all fails, because the client left or stopping
        // was set.
        if (send_all(s, client, s.reply) && !s.endless_tail.empty())
            while (send_all(s, client, s.endless_tail)) {
            }
        shutdown(client, SHUT_RDWR);
        close(client);
    }
}

}  // namespace

RawServer::RawServer(std::string reply, std::string endless_tail) : state_(std::make_unique<State>()) {
    state_->reply = std::move(reply);
    state_->endless_tail = std::move(endless_tail);
}

RawServer::~RawServer() {
    state_->stopping = true;
    if (state_->thread.joinable()) state_->thread.join();
    if (state_->listener >= 0) close(state_->listener);
}

bool RawServer::start() {
    State& s = *state_;
    s.listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.listener < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0, left by the zeroed address, lets the kernel choose a port, which getsockname then
    // reads back. If a step fails, the listener stays open for the destructor to close.
    if (bind(s.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(s.listener, 16) != 0 || getsockname(s.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    s.port = ntohs(address.sin_port);
    // std::ref makes serve() work on this State rather than a copy.
    s.thread = std::thread(serve, std::ref(s));
    return true;
}

std::uint16_t RawServer::port() const { return state_->port; }

std::uint64_t RawServer::bytes_sent() const { return state_->sent; }

// Widened byte by byte, which is exact for the ASCII path the tests pass.
std::wstring RawServer::url(const std::string& path) const {
    const std::string text = "http://127.0.0.1:" + std::to_string(state_->port) + path;
    return std::wstring(text.begin(), text.end());
}

}  // namespace testnet
