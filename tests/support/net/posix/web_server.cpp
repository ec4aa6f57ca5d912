/*
 * Serves fixed GET routes over HTTP or HTTPS on loopback with cpp-httplib, for the transport
 * tests. start() builds the server, registers the routes and binds, then runs the listening loop
 * on its own thread and waits until it is up. stop() halts that loop and joins the thread, and the
 * destructor calls it. A pre-routing hook appends every request target to State under its mutex,
 * which targets() and count() read from the test thread. The /flaky route keeps its memory in the
 * same State.
 */
#include "support/net/web_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace testnet {

struct WebServer::State {
    Kind kind;
    std::string cert_file, key_file;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::uint16_t port = 0;
    // Guards `targets` and `flaky_seen`, which server threads write and const accessors read,
    // hence mutable.
    mutable std::mutex mutex;
    std::vector<std::string> targets;
    std::set<std::string> flaky_seen;
};

namespace {

// Fills a fresh string with pattern_byte values starting at `offset`, so every piece of a body
// lines up with its absolute position.
std::string pattern(std::size_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = pattern_byte(offset + i);
    return bytes;
}

// The same into a buffer kept per thread: large bodies are served without allocating
// for every piece (which would cost the benchmark more than the transfer).
const std::string& pattern_piece(std::size_t offset, std::size_t length) {
    // The returned reference stays valid only until the next call on the same thread, which
    // refills this buffer.
    thread_local std::string buffer;
    buffer.resize(length);
    for (std::size_t i = 0; i < length; ++i) buffer[i] = pattern_byte(offset + i);
    return buffer;
}

void add_routes(httplib::Server& server, WebServer::State& state) {
    // The handler returns Unhandled, so routing continues after the target is logged. It captures
    // `state` by reference, which is sound only because the server lives inside that State.
    server.set_pre_routing_handler([&state](const httplib::Request& request, httplib::Response&) {
        std::lock_guard lock(state.mutex);
        state.targets.push_back(request.target);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const std::size_t size = std::stoull(request.matches[1]);
        response.set_content_provider(size, "application/octet-stream",
                                      [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          // Each call gives at most 1 MiB; the library asks again
                                          // with a larger offset until `size` bytes are out.
                                          const std::string& piece =
                                              pattern_piece(offset, std::min<std::size_t>(length, 1 << 20));
                                          return sink.write(piece.data(), piece.size());
                                      });
    });
    server.Get(R"(/chunked/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const std::size_t size = std::stoull(request.matches[1]);
        response.set_chunked_content_provider(
            "application/octet-stream", [size](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= size) {
                    sink.done();
                    return true;
                }
                // Pieces of changing sizes, some small, some larger than a read buffer.
                const std::size_t sizes[] = {1, 17, 4096, 70001, 333};
                // The piece size depends on the offset, for example offsets 0 to 6 send 1 byte
                // each, offset 7 sends 17, offset 24 sends 70001. The last piece is clipped to
                // what is left. With size 0 the first call just ends the stream.
                const std::size_t length = std::min(size - offset, sizes[(offset / 7) % 5]);
                const std::string piece = pattern(offset, length);
                return sink.write(piece.data(), piece.size());
            });
    });
    server.Get("/empty", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "text/plain");
    });
    server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        // 204 and 304 answers carry no body in HTTP, so none is set for them.
        if (response.status != 204 && response.status != 304) response.set_content("status body", "text/plain");
    });
    server.Get(R"(/redirect/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        // Without a `to` parameter the Location header is empty.
        response.set_header("Location", request.get_param_value("to"));
        response.set_content("moved", "text/plain");
    });
    server.Get(R"(/chain/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const int left = std::stoi(request.matches[1]);
        // /chain/N answers N redirects before the final 200, so following it through makes N+1
        // requests.
        if (left == 0) return response.set_content("end of chain", "text/plain");
        response.status = 302;
        response.set_header("Location", "/chain/" + std::to_string(left - 1));
    });
    server.Get(R"(/slow/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        // Sleeps on the server thread handling this request.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(request.matches[1])));
        response.set_content("slow", "text/plain");
    });
    server.Get("/headers", [](const httplib::Request& request, httplib::Response& response) {
        std::string text;
        for (const auto& [name, value] : request.headers)
            if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
                text += name + ": " + value + "\n";
        response.set_content(text, "text/plain");
    });
    server.Get(R"(/flaky/(.+))", [&state](const httplib::Request& request, httplib::Response& response) {
        bool first;
        {
            std::lock_guard lock(state.mutex);
            // insert reports true only for a key it has not seen, so each key fails once per
            // server. The lock is dropped before the response is built.
            first = state.flaky_seen.insert(request.matches[1]).second;
        }
        if (first) {
            response.status = 500;
            response.set_content("failing", "text/plain");
        } else {
            response.set_content("recovered", "text/plain");
        }
    });
    server.Get("/file", [](const httplib::Request& request, httplib::Response& response) {
        const std::string path = request.get_param_value("path");
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        auto in = std::make_shared<std::ifstream>(path, std::ios::binary);
        // A missing file or one that cannot be opened gives a bare 404 with no body.
        if (error || !*in) {
            response.status = 404;
            return;
        }
        // Read while sending: a large file never sits whole in the server's memory.
        response.set_content_provider(
            static_cast<std::size_t>(size), "application/octet-stream",
            [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // The shared_ptr keeps the stream alive as long as the provider. Each call seeks
                // to the asked offset and reads at most 64 KiB. A read that yields nothing returns
                // false, which ends the transfer.
                std::vector<char> piece(std::min<std::size_t>(length, 1 << 16));
                in->seekg(static_cast<std::streamoff>(offset));
                in->read(piece.data(), static_cast<std::streamsize>(piece.size()));
                if (in->gcount() <= 0) return false;
                return sink.write(piece.data(), static_cast<std::size_t>(in->gcount()));
            });
    });
    // Registered last, so every route above is tried before this catch-all.
    server.Get(".*", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.target, "text/plain");
    });
}

}  // namespace

WebServer::WebServer(Kind kind, std::string cert_file, std::string key_file) : state_(std::make_unique<State>()) {
    state_->kind = kind;
    state_->cert_file = std::move(cert_file);
    state_->key_file = std::move(key_file);
}

WebServer::~WebServer() { stop(); }

bool WebServer::start(std::uint16_t port) {
    State& s = *state_;
    if (s.kind == Kind::https)
        s.server = std::make_unique<httplib::SSLServer>(s.cert_file.c_str(), s.key_file.c_str());
    else
        s.server = std::make_unique<httplib::Server>();
    if (!s.server->is_valid()) return false;
    // Keep-alive of 1 second and 5-second read and write limits.
    s.server->set_keep_alive_timeout(1);
    s.server->set_read_timeout(5);
    s.server->set_write_timeout(5);
    add_routes(*s.server, s);
    // Port 0 asks the library to pick any free port; it returns that port, or a value of 0 or
    // below on failure.
    if (port == 0) {
        const int bound = s.server->bind_to_any_port("127.0.0.1");
        if (bound <= 0) return false;
        s.port = static_cast<std::uint16_t>(bound);
    } else {
        if (!s.server->bind_to_port("127.0.0.1", port)) return false;
        s.port = port;
    }
    // Captures the raw pointer, not State, so the thread uses only the server it runs.
    s.thread = std::thread([server = s.server.get()] { server->listen_after_bind(); });
    // stop() only reaches a server that is already listening: wait (bounded) for that,
    // so a test that stops at once cannot leave the listener running forever.
    for (int i = 0; i < 500 && !s.server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // After 500 tries of 10 ms, about 5 seconds, a server still not running makes start() fail.
    return s.server->is_running();
}

void WebServer::stop() {
    State& s = *state_;
    // Stops the listening loop, which lets the join below return. Calling stop() again is
    // harmless, since the thread is then no longer joinable.
    if (s.server) s.server->stop();
    if (s.thread.joinable()) s.thread.join();
}

std::uint16_t WebServer::port() const { return state_->port; }

std::wstring WebServer::url(const std::string& path_and_query) const {
    // The scheme follows the kind, so tests can build URLs the same way for both.
    const std::string text = std::string(state_->kind == Kind::https ? "https" : "http") + "://127.0.0.1:" +
                             std::to_string(state_->port) + path_and_query;
    return std::wstring(text.begin(), text.end());
}

std::vector<std::string> WebServer::targets() const {
    std::lock_guard lock(state_->mutex);
    // Returns a copy, so the caller can read it while the server keeps adding targets.
    return state_->targets;
}

int WebServer::count(const std::string& target) const {
    std::lock_guard lock(state_->mutex);
    // Exact string match on the raw target, so "/a?x=1" and "/a" count apart.
    return static_cast<int>(std::count(state_->targets.begin(), state_->targets.end(), target));
}

}  // namespace testnet
