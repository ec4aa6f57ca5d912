/*
 * Runs a loopback HTTP server whose answers never end, for tests that must give up on a stalled
 * transfer. start() binds a free port and launches one accepting thread (serve), which starts one
 * thread per connection (trickle). trickle reads the request head, sends a 200 head plus one body
 * byte, then one more byte per interval. All threads share the State and watch its `stopping`
 * flag, which the destructor sets before joining every thread.
 */
#include "support/net/trickle_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

namespace testnet {

struct TrickleServer::State {
    // Time between body bytes; zero sends them back to back.
    std::chrono::milliseconds interval{0};
    int listener = -1;
    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};
    // Counts answers whose head was sent in full; read from the test thread, so atomic.
    std::atomic<int> answered{0};
    std::thread thread;
    std::mutex lock;
    std::list<std::thread> clients;  // one thread per connection
};

namespace {

// True when data (or an end of stream) is waiting; false on timeout or a poll error.
bool wait_readable(int fd, int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, milliseconds) > 0;
}

// Sleeps `time` in short steps; false once the server stops.
bool pause(TrickleServer::State& s, std::chrono::milliseconds time) {
    // The 20 ms steps let the destructor stop a trickling thread within about 20 ms whatever the
    // interval. With an interval of 0 the loop body never runs and the result only reflects
    // `stopping`.
    const auto end = std::chrono::steady_clock::now() + time;
    while (!s.stopping && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !s.stopping;
}

void trickle(TrickleServer::State& s, int client) {
    std::string head;
    char buffer[4096];
    // Reads until a blank line ends the head; a client that stays silent for 100 ms, closes, or
    // errors gets no answer and is just closed.
    while (head.find("\r\n\r\n") == std::string::npos && !s.stopping && wait_readable(client, 100)) {
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\nv";
    if (head.find("\r\n\r\n") != std::string::npos &&
        send(client, answer.data(), answer.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(answer.size())) {
        ++s.answered;
        // MSG_NOSIGNAL turns a write to a client that has gone into a failed send instead of
        // SIGPIPE, which ends this loop.
        while (pause(s, s.interval) && send(client, "9", 1, MSG_NOSIGNAL) == 1) {
        }
    }
    shutdown(client, SHUT_RDWR);
    close(client);
}

void serve(TrickleServer::State& s) {
    while (!s.stopping) {
        // The 50 ms poll lets the loop see `stopping` without a blocking accept.
        if (!wait_readable(s.listener, 50)) continue;
        const int client = accept4(s.listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard guard(s.lock);
        // Added only by this thread; the destructor joins this thread before it walks the list, so
        // no entry is added while it is being joined.
        s.clients.emplace_back(trickle, std::ref(s), client);
    }
}

}  // namespace

TrickleServer::TrickleServer(std::chrono::milliseconds interval) : state_(std::make_unique<State>()) {
    state_->interval = interval;
}

// Order matters: stop accepting first, so no client thread is started after the joins below, then
// wait for the client threads, then close the socket.
TrickleServer::~TrickleServer() {
    state_->stopping = true;
    if (state_->thread.joinable()) state_->thread.join();
    for (std::thread& client : state_->clients) client.join();
    if (state_->listener >= 0) close(state_->listener);
}

bool TrickleServer::start() {
    State& s = *state_;
    s.listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.listener < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding with a zeroed port lets the kernel choose a free one, which getsockname reads back.
    // On failure the socket stays open and the destructor closes it.
    if (bind(s.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(s.listener, 16) != 0 || getsockname(s.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    s.port = ntohs(address.sin_port);
    s.thread = std::thread(serve, std::ref(s));
    return true;
}

std::wstring TrickleServer::url(const std::string& path) const {
    const std::string text = "http://127.0.0.1:" + std::to_string(state_->port) + path;
    return std::wstring(text.begin(), text.end());
}

int TrickleServer::answered() const { return state_->answered; }

}  // namespace testnet
