// The WinHTTP steps the HTTP client relies on, over libcurl. libcurl does the wire
// work (connections, TLS with certificate checks, proxies with Basic and NTLM); this
// layer gives it WinHTTP's shape: the object name escaped as WinHTTP escapes it,
// redirects followed here (WinHTTP's set of codes, at most 10, https to http refused
// on request), failures reported at the step and with the code WinHTTP gives, and the
// body pulled in pieces. The transfer runs on a per-request multi handle driven by the
// calling thread, so nothing runs behind the caller's back.
#include "platform/http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "errno_codes.h"
#include "http_error_codes.h"
#include "http_proxy_name.h"
#include "http_wire_text.h"
#include "platform/utf8.h"

namespace platform {

namespace we = winhttp_error;

struct HttpSession {
    std::string user_agent;
    bool named_proxy = false;
    std::wstring proxy_list;
};

struct HttpConnection {
    HttpSession* session = nullptr;
    std::string host;
    std::uint16_t port = 0;
};

struct HttpRequest {
    HttpConnection* connection = nullptr;
    std::string verb;
    std::string object_name;  // escaped
    bool secure = false;      // of the current hop
    bool refuse_https_to_http = false;
    bool have_credentials = false;
    long proxy_auth = CURLAUTH_BASIC;
    std::string proxy_user;
    std::string proxy_password;
    curl_slist* headers = nullptr;

    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    bool attached = false;

    enum class Phase { opened, sending, sent, received } phase = Phase::opened;
    bool connected = false;  // the first hop's connection is up and the request goes out

    // The response being read on the current hop.
    long header_status = 0;
    bool header_location = false;
    bool redirecting = false;  // the current response is a redirect to follow: skip its body
    bool body_started = false;
    std::size_t drained = 0;      // bytes of the redirect's body dropped so far
    bool drain_overflow = false;  // ... more than WinHTTP drains
    bool bad_status_line = false;
    int redirects = 0;

    // The end of the whole exchange.
    bool finished = false;
    std::uint32_t failure = 0;
    long tunnel_status = 0;  // the proxy refused the tunnel with this status

    std::vector<char> pending;
    std::size_t pending_start = 0;
    bool paused = false;

    std::atomic<bool> aborted{false};  // set by http_abort, from any thread
};

namespace {

constexpr int max_redirects = 10;                    // WinHTTP's default
constexpr long connect_timeout_seconds = 60;         // WinHTTP's default
constexpr long receive_timeout_seconds = 30;         // WinHTTP's default
constexpr std::size_t pending_limit = 1 << 20;       // unread body held before pausing
constexpr long receive_buffer_size = 256 * 1024;
constexpr std::size_t max_response_drain = 1 << 20;  // WinHTTP's default

std::mutex test_ca_mutex;
std::string test_ca_file;

std::string trusted_ca_file_for_tests() {
    std::lock_guard lock(test_ca_mutex);
    return test_ca_file;
}

bool curl_ready() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

bool fail(std::uint32_t code) {
    set_last_error(code);
    return false;
}

template <class Handle>
Handle* fail_null(std::uint32_t code) {
    set_last_error(code);
    return nullptr;
}

std::size_t unread(const HttpRequest& r) { return r.pending.size() - r.pending_start; }

bool is_followed_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The status code of a status line ("HTTP/1.1 200 OK"): exactly three digits after
// the first space, or 0.
long status_of(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    const std::string_view rest = line.substr(space + 1);
    long status = 0;
    std::size_t digits = 0;
    while (digits < rest.size() && digits < 4 && rest[digits] >= '0' && rest[digits] <= '9')
        status = status * 10 + (rest[digits++] - '0');
    if (digits != 3 || status < 100) return 0;
    return status;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != prefix[i]) return false;
    }
    return true;
}

int on_prereq(void* data, char*, char*, int, int) {
    static_cast<HttpRequest*>(data)->connected = true;
    return CURL_PREREQFUNC_OK;
}

// Tracks the status line and Location of each response; at the end of its headers
// decides whether its body is the one the caller reads or a redirect's, skipped.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& r = *static_cast<HttpRequest*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        r.header_status = status_of(line);
        r.header_location = false;
        // Like WinHTTP, a status that is not three digits makes the response invalid.
        if (r.header_status == 0) {
            r.bad_status_line = true;
            return 0;
        }
    } else if (line == "\r\n" || line == "\n") {
        if (r.header_status >= 200) r.redirecting = r.header_location && is_followed_redirect(r.header_status);
    } else if (starts_with_nocase(line, "location:")) {
        r.header_location = line.find_first_not_of(" \t\r\n", 9) != std::string_view::npos;
    }
    return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& r = *static_cast<HttpRequest*>(user);
    const std::size_t bytes = size * count;
    if (r.redirecting) {
        // A redirect's body is read and dropped, up to WinHTTP's drain limit.
        r.drained += bytes;
        if (r.drained > max_response_drain) {
            r.drain_overflow = true;
            return 0;
        }
        return bytes;
    }
    r.body_started = true;
    if (unread(r) >= pending_limit) {
        r.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (r.pending_start == r.pending.size()) {
        r.pending.clear();
        r.pending_start = 0;
    }
    r.pending.insert(r.pending.end(), data, data + bytes);
    return bytes;
}

void reset_hop(HttpRequest& r) {
    r.header_status = 0;
    r.header_location = false;
    r.redirecting = false;
    r.body_started = false;
    r.drained = 0;
}

bool set_up_transfer(HttpRequest& r, const std::string& url) {
    const HttpSession& session = *r.connection->session;
    CURL* e = r.easy;
    const std::string proxy =
        session.named_proxy ? curl_proxy_from_winhttp_name(session.proxy_list, r.secure) : std::string();
    bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_USERAGENT, session.user_agent.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headers) == CURLE_OK;
    if (r.verb != "GET") ok = ok && curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.verb.c_str()) == CURLE_OK;
    // The system's default proxy choice is a direct connection here; the environment's
    // proxy variables are not consulted, and a named proxy has no bypass list.
    ok = ok && curl_easy_setopt(e, CURLOPT_PROXY, proxy.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOPROXY, "") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK;
    if (r.have_credentials && !proxy.empty()) {
        ok = ok && curl_easy_setopt(e, CURLOPT_PROXYAUTH, r.proxy_auth) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, r.proxy_user.c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, r.proxy_password.c_str()) == CURLE_OK;
    }
    const std::string ca_file = trusted_ca_file_for_tests();
    if (!ca_file.empty()) {
        ok = ok && curl_easy_setopt(e, CURLOPT_CAINFO, ca_file.c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    }
    ok = ok && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, connect_timeout_seconds) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, receive_timeout_seconds) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_BUFFERSIZE, receive_buffer_size) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, on_prereq) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PREREQDATA, &r) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_HEADERDATA, &r) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, &r) == CURLE_OK;
    return ok;
}

void finish(HttpRequest& r, std::uint32_t failure) {
    r.finished = true;
    r.failure = failure;
}

// The current hop ended: follow its redirect, take a refused tunnel as the answer, or
// end the exchange.
void end_of_hop(HttpRequest& r, CURLcode result) {
    if (r.attached) curl_multi_remove_handle(r.multi, r.easy);
    r.attached = false;
    if (r.bad_status_line) return finish(r, we::invalid_server_response);
    if (r.drain_overflow) return finish(r, we::response_drain_overflow);
    if (result != CURLE_OK) {
        long tunnel_status = 0;
        curl_easy_getinfo(r.easy, CURLINFO_HTTP_CONNECTCODE, &tunnel_status);
        if (tunnel_status >= 300) {
            // WinHTTP hands the proxy's refusal over as the response.
            r.tunnel_status = tunnel_status;
            r.connected = true;
            return finish(r, 0);
        }
        return finish(r, we::from_curl(result));
    }
    if (!r.redirecting) return finish(r, 0);

    char* target = nullptr;
    if (curl_easy_getinfo(r.easy, CURLINFO_REDIRECT_URL, &target) != CURLE_OK || !target)
        return finish(r, 0);  // the redirect answer itself is the response
    if (++r.redirects > max_redirects) return finish(r, we::redirect_failed);
    const std::string url = target;
    bool secure = false;
    if (starts_with_nocase(url, "https://"))
        secure = true;
    else if (!starts_with_nocase(url, "http://"))
        return finish(r, we::redirect_failed);
    if (r.secure && !secure && r.refuse_https_to_http) return finish(r, we::redirect_failed);

    r.secure = secure;
    reset_hop(r);
    if (!set_up_transfer(r, url)) return finish(r, we::internal_error);
    if (curl_multi_add_handle(r.multi, r.easy) != CURLM_OK) return finish(r, we::internal_error);
    r.attached = true;
}

// Drives the transfer until `ready` holds or the exchange has finished. Every wait is
// bounded by libcurl's connect and receive timeouts.
template <class Ready>
void run_until(HttpRequest& r, Ready ready) {
    while (!ready() && !r.finished) {
        if (r.aborted) return finish(r, we::operation_cancelled);
        int running = 0;
        if (curl_multi_perform(r.multi, &running) != CURLM_OK) return finish(r, we::internal_error);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(r.multi, &queued))
            if (message->msg == CURLMSG_DONE) end_of_hop(r, message->data.result);
        if (ready() || r.finished || !r.attached) continue;
        curl_multi_poll(r.multi, nullptr, 0, 100, nullptr);
    }
}

// Waits for body bytes: true with some unread, or with none once the body is complete.
bool wait_for_body(HttpRequest& r) {
    if (r.aborted) return fail(we::operation_cancelled);
    if (unread(r) == 0 && r.paused) {
        r.paused = false;
        curl_easy_pause(r.easy, CURLPAUSE_CONT);
    }
    run_until(r, [&] { return unread(r) > 0; });
    if (unread(r) == 0 && r.finished && r.failure) return fail(r.failure);
    return true;
}

}  // namespace

HttpSession* http_open(const std::wstring& user_agent, const std::wstring* named_proxy) {
    if (!curl_ready()) return fail_null<HttpSession>(we::internal_error);
    auto* session = new HttpSession;
    session->user_agent = to_utf8(user_agent);
    session->named_proxy = named_proxy != nullptr;
    if (named_proxy) session->proxy_list = *named_proxy;
    return session;
}

HttpConnection* http_connect(HttpSession* session, const std::wstring& host, std::uint16_t port) {
    if (!session) return fail_null<HttpConnection>(we::invalid_handle);
    if (host.empty()) return fail_null<HttpConnection>(we::invalid_parameter);
    auto* connection = new HttpConnection;
    connection->session = session;
    connection->host = to_utf8(host);
    connection->port = port;
    return connection;
}

HttpRequest* http_open_request(HttpConnection* connection, const std::wstring& verb,
                               const std::wstring& object_name, bool secure) {
    if (!connection) return fail_null<HttpRequest>(we::invalid_handle);
    auto* request = new HttpRequest;
    request->connection = connection;
    request->verb = verb.empty() ? "GET" : to_utf8(verb);
    request->object_name = escape_object_name(object_name);
    if (request->object_name.empty() || request->object_name.front() != '/')
        request->object_name.insert(0, 1, '/');
    request->secure = secure;
    request->easy = curl_easy_init();
    request->multi = curl_multi_init();
    // WinHTTP sends no Accept header when given the default accept types.
    request->headers = curl_slist_append(nullptr, "Accept:");
    if (!request->easy || !request->multi || !request->headers) {
        http_close(request);
        return fail_null<HttpRequest>(we::not_enough_memory);
    }
    return request;
}

bool http_set_proxy_credentials(HttpRequest* request, ProxyAuthScheme scheme, const std::wstring& user,
                                const std::wstring& password) {
    if (!request) return fail(we::invalid_handle);
    request->have_credentials = true;
    request->proxy_auth = scheme == ProxyAuthScheme::ntlm ? CURLAUTH_NTLM : CURLAUTH_BASIC;
    request->proxy_user = to_utf8(user);
    request->proxy_password = to_utf8(password);
    return true;
}

bool http_refuse_https_to_http_redirects(HttpRequest* request) {
    if (!request) return fail(we::invalid_handle);
    request->refuse_https_to_http = true;
    return true;
}

bool http_add_request_headers(HttpRequest* request, const std::wstring& headers) {
    if (!request) return fail(we::invalid_handle);
    if (request->phase != HttpRequest::Phase::opened) return fail(we::incorrect_handle_state);
    std::vector<std::string> lines;
    const std::string text = to_utf8(headers);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) {
            const std::size_t colon = line.find(':');
            if (colon == 0 || colon == std::string::npos || line.find_first_of(" \t") < colon)
                return fail(we::invalid_parameter);
            lines.push_back(line);
        }
        start = end + 1;
    }
    if (lines.empty()) return fail(we::invalid_parameter);
    for (const std::string& line : lines) {
        curl_slist* grown = curl_slist_append(request->headers, line.c_str());
        if (!grown) return fail(we::not_enough_memory);
        request->headers = grown;
    }
    return true;
}

bool http_send_request(HttpRequest* request) {
    if (!request) return fail(we::invalid_handle);
    HttpRequest& r = *request;
    if (r.phase != HttpRequest::Phase::opened) return fail(we::incorrect_handle_state);
    if (r.aborted) return fail(we::operation_cancelled);
    r.phase = HttpRequest::Phase::sending;
    // A host name that cannot stand in a URL is one no resolver knows.
    if (!is_host_name_text(r.connection->host)) return fail(we::name_not_resolved);
    const std::uint16_t port = r.connection->port ? r.connection->port : (r.secure ? 443 : 80);
    const std::string url = std::string(r.secure ? "https://" : "http://") + r.connection->host + ":" +
                            std::to_string(port) + r.object_name;
    if (!set_up_transfer(r, url)) return fail(we::internal_error);
    if (curl_multi_add_handle(r.multi, r.easy) != CURLM_OK) return fail(we::internal_error);
    r.attached = true;
    run_until(r, [&] { return r.connected; });
    if (r.aborted) return fail(we::operation_cancelled);
    if (!r.connected) return fail(r.failure ? r.failure : we::internal_error);
    r.phase = HttpRequest::Phase::sent;
    return true;
}

bool http_receive_response(HttpRequest* request) {
    if (!request) return fail(we::invalid_handle);
    HttpRequest& r = *request;
    if (r.phase != HttpRequest::Phase::sent) return fail(we::incorrect_handle_state);
    run_until(r, [&] { return r.body_started; });
    if (r.aborted) return fail(we::operation_cancelled);
    if (!r.body_started && r.failure) return fail(r.failure);
    r.phase = HttpRequest::Phase::received;
    return true;
}

bool http_query_status_code(HttpRequest* request, std::uint32_t& code) {
    if (!request) return fail(we::invalid_handle);
    if (request->phase != HttpRequest::Phase::received) return fail(we::incorrect_handle_state);
    long status = request->tunnel_status;
    if (status == 0) curl_easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status <= 0) return fail(we::header_not_found);
    code = static_cast<std::uint32_t>(status);
    return true;
}

bool http_query_content_length(HttpRequest* request, std::uint64_t& length) {
    if (!request) return fail(we::invalid_handle);
    if (request->phase != HttpRequest::Phase::received) return fail(we::incorrect_handle_state);
    curl_off_t value = -1;
    if (request->tunnel_status != 0 ||
        curl_easy_getinfo(request->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &value) != CURLE_OK || value < 0)
        return fail(we::header_not_found);
    length = static_cast<std::uint64_t>(value);
    return true;
}

bool http_query_data_available(HttpRequest* request, std::uint32_t& bytes) {
    if (!request) return fail(we::invalid_handle);
    if (request->phase != HttpRequest::Phase::received) return fail(we::incorrect_handle_state);
    if (!wait_for_body(*request)) return false;
    bytes = static_cast<std::uint32_t>(std::min<std::size_t>(unread(*request), 0xFFFFFFFFu));
    return true;
}

bool http_read_data(HttpRequest* request, void* buffer, std::uint32_t size, std::uint32_t& read) {
    if (!request) return fail(we::invalid_handle);
    HttpRequest& r = *request;
    if (r.phase != HttpRequest::Phase::received) return fail(we::incorrect_handle_state);
    read = 0;
    if (size == 0) return true;
    if (!wait_for_body(r)) return false;
    const std::size_t count = std::min<std::size_t>(size, unread(r));
    if (count) std::memcpy(buffer, r.pending.data() + r.pending_start, count);
    r.pending_start += count;
    read = static_cast<std::uint32_t>(count);
    return true;
}

// The owner's blocking call notices the flag at its next turn, at once when it waits
// in curl_multi_poll (which the wake-up ends).
void http_abort(HttpRequest* request) {
    if (!request) return;
    request->aborted = true;
    if (request->multi) curl_multi_wakeup(request->multi);
}

void http_close(HttpRequest* request) {
    if (!request) return;
    if (request->attached) curl_multi_remove_handle(request->multi, request->easy);
    if (request->easy) curl_easy_cleanup(request->easy);
    if (request->multi) curl_multi_cleanup(request->multi);
    curl_slist_free_all(request->headers);
    delete request;
}

void http_close(HttpConnection* connection) { delete connection; }

void http_close(HttpSession* session) { delete session; }

bool http_trust_ca_file_for_tests(const std::wstring& path) {
    std::lock_guard lock(test_ca_mutex);
    test_ca_file = to_utf8(path);
    return true;
}

}  // namespace platform
