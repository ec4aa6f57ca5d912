#include "net/http_client.h"

#include <algorithm>
#include <new>

#include "net/url.h"
#include "platform/system_error.h"
#include "settings/global_settings.h"
#include "shell/error_text.h"

namespace tarvine {

namespace {
constexpr std::uint32_t not_enough_memory = 8;     // ERROR_NOT_ENOUGH_MEMORY
constexpr std::uint32_t operation_cancelled = 12017;  // ERROR_WINHTTP_OPERATION_CANCELLED
}

HttpClient::~HttpClient() { close_handles(); }

void HttpClient::close_handles() {
    // Out of the signal's reach before it is closed.
    if (request_entered) abort_signal->leave(request);
    request_entered = false;
    if (request) platform::http_close(request);
    request = nullptr;
    if (connection) platform::http_close(connection);
    connection = nullptr;
    if (session) platform::http_close(session);
    session = nullptr;
}

// Handles stay open until the next fetch or destruction.
bool HttpClient::fail(const wchar_t* text, std::uint32_t code) {
    set_error(*this, text, code, platform::http_message_module());
    return false;
}

bool HttpClient::fetch(const std::wstring& url, std::vector<char>& body) {
    HttpBody shared;
    if (!fetch(url, shared)) {
        body.clear();
        return false;
    }
    body.assign(shared->begin(), shared->end());
    return true;
}

bool HttpClient::fetch(const std::wstring& url, HttpBody& body) {
    if (const auto cached = response_cache.find(url); cached != response_cache.end()) {
        body = cached->second;
        return true;
    }
    close_handles();
    body.reset();

    UrlParts parts;
    if (!parse_url(url, parts)) {
        set_error(*this, L"Invalid URL", 0);
        return false;
    }
    // Any scheme but https is fetched as plain HTTP.
    const bool secure = parts.scheme == L"https";

    // Read at each fetch: only the configuration dialog changes them, never during a fetch.
    const GlobalSettings& settings = global_settings();
    const bool use_proxy = settings.use_proxy;

    session = platform::http_open(L"FarTarvine", use_proxy ? &settings.proxy_server : nullptr);
    if (!session) return fail(L"WinHttpOpen failed", platform::last_error());

    connection = platform::http_connect(session, parts.host, parts.port);
    if (!connection) return fail(L"WinHttpConnect failed", platform::last_error());

    request = platform::http_open_request(connection, L"GET", parts.path + parts.file + parts.query, secure);
    if (!request) return fail(L"WinHttpOpenRequest failed", platform::last_error());

    if (use_proxy)
        platform::http_set_proxy_credentials(
            request, settings.proxy_use_ntlm ? platform::ProxyAuthScheme::ntlm : platform::ProxyAuthScheme::basic,
            settings.proxy_user, settings.proxy_passw);

    // An archive that came over plain HTTP after an https link could have been
    // replaced on the way: such redirects are refused.
    platform::http_refuse_https_to_http_redirects(request);

    if (!platform::http_add_request_headers(request, L"Content-Length: 0\n"))
        return fail(L"WinHttpAddRequestHeaders failed", platform::last_error());
    if (abort_signal) {
        if (!abort_signal->enter(request)) return fail(L"WinHttpSendRequest failed", operation_cancelled);
        request_entered = true;
    }
    if (!platform::http_send_request(request)) return fail(L"WinHttpSendRequest failed", platform::last_error());
    if (!platform::http_receive_response(request))
        return fail(L"WinHttpReceiveResponse failed", platform::last_error());

    // A status that cannot be read counts as 200.
    std::uint32_t status = 0;
    if (platform::http_query_status_code(request, status) && status != 200) {
        set_error(*this, (L"Bad response (" + status_text(status) + L")").c_str(), 0);
        return false;
    }

    std::optional<std::uint64_t> total;
    if (std::uint64_t length = 0; platform::http_query_content_length(request, length)) total = length;
    if (progress && !progress(0, total)) return fail(L"WinHttpReadData failed", operation_cancelled);

    auto bytes = std::make_shared<std::string>();
    // Room for the whole body at once when the server tells its size (never beyond the
    // cap: a body that passes it fails when it gets there). The size is the server's
    // word only: without the room, the body grows as it comes.
    if (total) {
        try {
            bytes->reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*total, max_body_size)));
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }
    // Each piece is read into a buffer of its own and appended: reading straight into
    // the body would have the string fill the space with zeros first.
    std::unique_ptr<char[]> piece;
    std::uint32_t piece_size = 0;
    for (;;) {
        std::uint32_t available = 0;
        if (!platform::http_query_data_available(request, available))
            return fail(L"WinHttpQueryDataAvailable failed", platform::last_error());
        if (available == 0) break;
        if (available > max_body_size - bytes->size()) return fail(L"WinHttpReadData failed", not_enough_memory);
        std::uint32_t read = 0;
        try {
            if (available > piece_size) {
                piece = std::make_unique_for_overwrite<char[]>(available);
                piece_size = available;
            }
            if (!platform::http_read_data(request, piece.get(), available, read))
                return fail(L"WinHttpReadData failed", platform::last_error());
            bytes->append(piece.get(), read);
        } catch (const std::bad_alloc&) {
            return fail(L"WinHttpReadData failed", not_enough_memory);
        }
        if (read == 0) break;
        if (progress && !progress(bytes->size(), total)) return fail(L"WinHttpReadData failed", operation_cancelled);
    }
    if (bytes->empty()) {
        set_error(*this, L"Empty response from server", 0);
        return false;
    }

    close_handles();
    // A body far smaller than the length it was announced with gives its room back.
    if (bytes->capacity() / 2 > bytes->size()) bytes->shrink_to_fit();
    body = std::move(bytes);
    response_cache.emplace(url, body);
    return true;
}

}  // namespace tarvine
