#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <thread>

#include "support/catalogue/catalogue_server.h"

namespace testcatalogue {

// Shared by the server's worker threads and the test thread; every map, list and counter below is
// read and written only under mutex.
struct CatalogueServer::State {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::uint16_t port = 0;
    // Filled by the socket-options callback while the library binds, so start() can listen on it
    // again.
    socket_t listen_socket = INVALID_SOCKET;

    mutable std::mutex mutex;
    std::map<std::string, std::string> answers;  // by uid
    std::map<std::string, std::string> pages;    // by target
    std::map<std::string, int> statuses;         // by target
    std::chrono::milliseconds latency{0};
    std::map<std::string, std::chrono::milliseconds> target_latency;
    std::vector<std::string> commands;
    std::vector<std::string> targets;
    // Requests inside answer() right now; most_concurrent keeps the highest value this ever
    // reached.
    int concurrent = 0;
    int most_concurrent = 0;
};

namespace {

// Returns the text between the first "<uid>" and the first "</uid>" (5 is the length of "<uid>"),
// or an empty string when either tag is missing or the close comes first.
std::string uid_in(const std::string& document) {
    const auto open = document.find("<uid>");
    const auto close = document.find("</uid>");
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    return document.substr(open + 5, close - open - 5);
}

// The request document as the service reads it: everything after "command=" (the
// document holds '=' itself), percent-decoded.
std::string command_document(const std::string& target) {
    // Everything after "?command=" (9 characters) is taken as one value instead of being split as
    // parameters. A '%' is decoded only when two hex digits follow: "%3C" becomes '<', while "%zz"
    // or a trailing "%4" stays as written; '+' stays '+'.
    const auto at = target.find("?command=");
    if (at == std::string::npos) return {};
    const std::string raw = target.substr(at + 9);
    std::string decoded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
            decoded += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += raw[i];
        }
    }
    return decoded;
}

void answer(CatalogueServer::State& state, const httplib::Request& request, httplib::Response& response) {
    std::chrono::milliseconds delay;
    {
        std::lock_guard lock(state.mutex);
        state.targets.push_back(request.target);
        state.most_concurrent = std::max(state.most_concurrent, ++state.concurrent);
        delay = state.latency;
        // A target's own latency adds to the global one: 100 ms for all plus 50 ms on one target
        // delays that target 150 ms.
        if (const auto it = state.target_latency.find(request.target); it != state.target_latency.end())
            delay += it->second;
    }
    std::this_thread::sleep_for(delay);

    std::lock_guard lock(state.mutex);
    // Precedence: a set status first, then a set page, then the catalogue endpoint, then
    // downloads, else 404; so set_status on a target also hides a page set for it.
    --state.concurrent;
    if (const auto it = state.statuses.find(request.target); it != state.statuses.end()) {
        response.status = it->second;
        response.set_content("status", "text/plain");
    } else if (const auto page = state.pages.find(request.target); page != state.pages.end()) {
        response.set_content(page->second, "text/html");
    } else if (request.path == "/command.php") {
        const std::string document = command_document(request.target);
        state.commands.push_back(document);
        const auto found = state.answers.find(uid_in(document));
        // A uid with no answer set gets a plugring document without plugins.
        response.set_content(found != state.answers.end() ? found->second : "<plugring></plugring>", "text/xml");
    } else if (request.path == "/download.php" && request.has_param("fid")) {
        response.set_content("archive " + request.get_param_value("fid"), "application/octet-stream");
    } else {
        response.status = 404;
        response.set_content("not found", "text/plain");
    }
}

}  // namespace

CatalogueServer::CatalogueServer() : state_(std::make_unique<State>()) {}

CatalogueServer::~CatalogueServer() { stop(); }

bool CatalogueServer::start() {
    State& s = *state_;
    s.server = std::make_unique<httplib::Server>();
    // Every check task may be waiting on a slow answer at once.
    s.server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    s.server->set_socket_options([&s](socket_t sock) {
        httplib::default_socket_options(sock);
        // Keeps the listening socket as the library configures it during binding, for the second
        // listen below.
        s.listen_socket = sock;
    });
    s.server->set_keep_alive_timeout(1);
    s.server->set_read_timeout(5);
    s.server->set_write_timeout(5);
    s.server->Get(".*", [&s](const httplib::Request& request, httplib::Response& response) {
        answer(s, request, response);
    });
    const int bound = s.server->bind_to_any_port("127.0.0.1");
    // A non-positive result means binding failed; start() then reports false and no thread is
    // started.
    if (bound <= 0) return false;
    s.port = static_cast<std::uint16_t>(bound);
    // The library listens with a backlog of 5, which drops a burst of check tasks
    // connecting at once (each dropped connect is retried a second later) and so would
    // distort every figure about concurrent checks. Listening again on the same socket
    // raises the backlog (POSIX; Winsock keeps the first one).
#ifndef _WIN32
    if (s.listen_socket != INVALID_SOCKET) ::listen(s.listen_socket, SOMAXCONN);
#endif
    // listen_after_bind blocks until stop(), so it runs on its own thread; it captures the raw
    // server pointer, which State keeps alive until destruction.
    s.thread = std::thread([server = s.server.get()] { server->listen_after_bind(); });
    // stop() only ends a server that is already running: without this wait, a test
    // that makes no request could stop it too early and then wait for ever.
    for (int i = 0; i < 5000 && !s.server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s.server->is_running();
}

void CatalogueServer::stop() {
    State& s = *state_;
    if (s.server) s.server->stop();
    // Joining after stop() waits until listen_after_bind has returned, so State is no longer used
    // by the server thread.
    if (s.thread.joinable()) s.thread.join();
}

std::wstring CatalogueServer::base() const {
    const std::string text = "http://127.0.0.1:" + std::to_string(state_->port);
    // Widening char by char is exact here because the text is ASCII digits and punctuation.
    return std::wstring(text.begin(), text.end());
}

std::wstring CatalogueServer::url(const std::string& target) const {
    // The target is appended as given, so it must start with '/'.
    return base() + std::wstring(target.begin(), target.end());
}

void CatalogueServer::set_answer(const std::string& uid, std::string xml) {
    std::lock_guard lock(state_->mutex);
    // A second call for the same uid replaces the earlier answer.
    state_->answers[uid] = std::move(xml);
}

void CatalogueServer::set_page(const std::string& target, std::string body) {
    std::lock_guard lock(state_->mutex);
    state_->pages[target] = std::move(body);
}

void CatalogueServer::set_status(const std::string& target, int status) {
    std::lock_guard lock(state_->mutex);
    state_->statuses[target] = status;
}

void CatalogueServer::set_latency(std::chrono::milliseconds delay) {
    std::lock_guard lock(state_->mutex);
    state_->latency = delay;
}

void CatalogueServer::set_latency(const std::string& target, std::chrono::milliseconds delay) {
    std::lock_guard lock(state_->mutex);
    state_->target_latency[target] = delay;
}

std::vector<std::string> CatalogueServer::commands() const {
    std::lock_guard lock(state_->mutex);
    // Returns a copy, so callers read it while the server threads keep appending under the lock.
    return state_->commands;
}

std::vector<std::string> CatalogueServer::targets() const {
    std::lock_guard lock(state_->mutex);
    return state_->targets;
}

int CatalogueServer::most_concurrent() const {
    std::lock_guard lock(state_->mutex);
    return state_->most_concurrent;
}

}  // namespace testcatalogue
