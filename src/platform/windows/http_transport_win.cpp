// WinHTTP, synchronous. Sessions and connections are WinHTTP's own handles; a request
// is its handle with what an abort from another thread needs: closing the handle is
// what ends a blocking WinHTTP call, and it must happen exactly once.
#include "platform/http_transport.h"

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <string>

namespace platform {

// A request as handed out: WinHTTP's handle plus two flags. `aborted` is set by http_abort from
// any thread, and `closed` lets http_abort and http_close, whichever comes first, close the handle
// once while the other does nothing.
struct HttpRequest {
    HINTERNET handle = nullptr;
    std::atomic<bool> aborted{false};
    std::atomic<bool> closed{false};
};

namespace {

HINTERNET native(const void* handle) { return const_cast<void*>(handle); }

// exchange sets the flag and returns its former value in one step, so of two threads racing here
// only the first sees false and closes.
void close_once(HttpRequest& request) {
    if (!request.closed.exchange(true)) WinHttpCloseHandle(request.handle);
}

// Calls `call` on the request's handle unless it was aborted; a call that fails
// because of an abort reports the cancellation, not what the closed handle gave.
template <class Call>
bool on_request(HttpRequest* request, Call call) {
    if (!request) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // The flag is checked before the call and again after a failure, since an abort during a
    // blocking call closes the handle under it and makes it fail with some other error.
    if (!request->aborted && call(request->handle)) return true;
    if (request->aborted) SetLastError(ERROR_WINHTTP_OPERATION_CANCELLED);
    return false;
}

// Sessions and connections are not wrapped in a struct: their pointers are WinHTTP's handles
// themselves, turned back by native.
template <class Handle>
Handle* wrap(HINTERNET handle) {
    return static_cast<Handle*>(handle);
}

}  // namespace

HttpSession* http_open(const std::wstring& user_agent, const std::wstring* named_proxy) {
    // A named proxy, when given, replaces the system's default proxy settings; no bypass list is
    // set.
    return wrap<HttpSession>(WinHttpOpen(
        user_agent.c_str(), named_proxy ? WINHTTP_ACCESS_TYPE_NAMED_PROXY : WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
        named_proxy ? named_proxy->c_str() : WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
}

HttpConnection* http_connect(HttpSession* session, const std::wstring& host, std::uint16_t port) {
    return wrap<HttpConnection>(WinHttpConnect(native(session), host.c_str(), port, 0));
}

HttpRequest* http_open_request(HttpConnection* connection, const std::wstring& verb,
                               const std::wstring& object_name, bool secure) {
    HINTERNET handle = WinHttpOpenRequest(native(connection), verb.c_str(), object_name.c_str(), nullptr,
                                          WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                          secure ? WINHTTP_FLAG_SECURE : 0);
    if (!handle) return nullptr;
    // The struct is allocated without throwing; if that fails the fresh handle is closed so it
    // does not leak, and the error is set for the caller.
    auto* request = new (std::nothrow) HttpRequest;
    if (!request) {
        WinHttpCloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    request->handle = handle;
    return request;
}

bool http_set_proxy_credentials(HttpRequest* request, ProxyAuthScheme scheme, const std::wstring& user,
                                const std::wstring& password) {
    const DWORD auth_scheme = scheme == ProxyAuthScheme::ntlm ? WINHTTP_AUTH_SCHEME_NTLM : WINHTTP_AUTH_SCHEME_BASIC;
    return on_request(request, [&](HINTERNET h) {
        return WinHttpSetCredentials(h, WINHTTP_AUTH_TARGET_PROXY, auth_scheme, user.c_str(), password.c_str(),
                                     nullptr);
    });
}

bool http_refuse_https_to_http_redirects(HttpRequest* request) {
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
    return on_request(request, [&](HINTERNET h) {
        return WinHttpSetOption(h, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
    });
}

bool http_add_request_headers(HttpRequest* request, const std::wstring& headers) {
    return on_request(request, [&](HINTERNET h) {
        // A length of -1 lets WinHTTP measure the header text up to its terminator.
        return WinHttpAddRequestHeaders(h, headers.c_str(), static_cast<DWORD>(-1L), WINHTTP_ADDREQ_FLAG_ADD);
    });
}

bool http_send_request(HttpRequest* request) {
    return on_request(request, [](HINTERNET h) {
        return WinHttpSendRequest(h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
    });
}

bool http_receive_response(HttpRequest* request) {
    return on_request(request, [](HINTERNET h) { return WinHttpReceiveResponse(h, nullptr); });
}

bool http_query_status_code(HttpRequest* request, std::uint32_t& code) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (!on_request(request, [&](HINTERNET h) {
            return WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                       WINHTTP_HEADER_NAME_BY_INDEX, &value, &size, WINHTTP_NO_HEADER_INDEX);
        }))
        return false;
    code = value;
    return true;
}

bool http_query_content_length(HttpRequest* request, std::uint64_t& length) {
    // As text: the number form is 32 bits wide.
    wchar_t text[32] = {};
    DWORD size = sizeof text;
    if (!on_request(request, [&](HINTERNET h) {
            return WinHttpQueryHeaders(h, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                                       WINHTTP_NO_HEADER_INDEX);
        }))
        return false;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    // Only plain decimal digits filling the whole value are accepted: a header of 1048576 gives
    // that length, while empty text, a sign, spaces or any other character fails. Before each
    // digit the value is checked to still fit in 64 bits after times ten plus nine.
    for (const wchar_t* c = text; *c >= L'0' && *c <= L'9'; ++c, ++digits) {
        if (value > (UINT64_MAX - 9) / 10) return false;
        value = value * 10 + static_cast<std::uint64_t>(*c - L'0');
    }
    if (digits == 0 || text[digits] != L'\0') return false;
    length = value;
    return true;
}

bool http_query_data_available(HttpRequest* request, std::uint32_t& bytes) {
    DWORD available = 0;
    if (!on_request(request, [&](HINTERNET h) { return WinHttpQueryDataAvailable(h, &available); })) return false;
    bytes = available;
    return true;
}

bool http_read_data(HttpRequest* request, void* buffer, std::uint32_t size, std::uint32_t& read) {
    DWORD count = 0;
    if (!on_request(request, [&](HINTERNET h) { return WinHttpReadData(h, buffer, size, &count); })) return false;
    read = count;
    return true;
}

// Closing the handle is what makes a blocking WinHTTP call on it return.
void http_abort(HttpRequest* request) {
    if (!request) return;
    // The flag is set before closing so a call failing on the closed handle already sees it and
    // reports the cancellation.
    request->aborted = true;
    close_once(*request);
}

// The struct is freed here, so no other thread may still hold the request; http_abort must come
// before this, not after.
void http_close(HttpRequest* request) {
    if (!request) return;
    close_once(*request);
    delete request;
}
// Connections and sessions are closed directly, with no once-only guard.
void http_close(HttpConnection* connection) { WinHttpCloseHandle(native(connection)); }
void http_close(HttpSession* session) { WinHttpCloseHandle(native(session)); }

// Always declines: the Windows build loads no extra trust roots from a file.
bool http_trust_ca_file_for_tests(const std::wstring&) { return false; }

}  // namespace platform
