// WinHTTP, synchronous; the opaque handles are WinHTTP's own.
#include "platform/http_transport.h"

#include <windows.h>
#include <winhttp.h>

namespace platform {

namespace {

HINTERNET native(const void* handle) { return const_cast<void*>(handle); }

template <class Handle>
Handle* wrap(HINTERNET handle) {
    return static_cast<Handle*>(handle);
}

}  // namespace

HttpSession* http_open(const std::wstring& user_agent, const std::wstring* named_proxy) {
    return wrap<HttpSession>(WinHttpOpen(
        user_agent.c_str(), named_proxy ? WINHTTP_ACCESS_TYPE_NAMED_PROXY : WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
        named_proxy ? named_proxy->c_str() : WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
}

HttpConnection* http_connect(HttpSession* session, const std::wstring& host, std::uint16_t port) {
    return wrap<HttpConnection>(WinHttpConnect(native(session), host.c_str(), port, 0));
}

HttpRequest* http_open_request(HttpConnection* connection, const std::wstring& verb,
                               const std::wstring& object_name, bool secure) {
    return wrap<HttpRequest>(WinHttpOpenRequest(native(connection), verb.c_str(), object_name.c_str(), nullptr,
                                                WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                secure ? WINHTTP_FLAG_SECURE : 0));
}

bool http_set_proxy_credentials(HttpRequest* request, ProxyAuthScheme scheme, const std::wstring& user,
                                const std::wstring& password) {
    const DWORD auth_scheme = scheme == ProxyAuthScheme::ntlm ? WINHTTP_AUTH_SCHEME_NTLM : WINHTTP_AUTH_SCHEME_BASIC;
    return WinHttpSetCredentials(native(request), WINHTTP_AUTH_TARGET_PROXY, auth_scheme, user.c_str(),
                                 password.c_str(), nullptr);
}

bool http_refuse_https_to_http_redirects(HttpRequest* request) {
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
    return WinHttpSetOption(native(request), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
}

bool http_add_request_headers(HttpRequest* request, const std::wstring& headers) {
    return WinHttpAddRequestHeaders(native(request), headers.c_str(), static_cast<DWORD>(-1L),
                                    WINHTTP_ADDREQ_FLAG_ADD);
}

bool http_send_request(HttpRequest* request) {
    return WinHttpSendRequest(native(request), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
}

bool http_receive_response(HttpRequest* request) { return WinHttpReceiveResponse(native(request), nullptr); }

bool http_query_status_code(HttpRequest* request, std::uint32_t& code) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (!WinHttpQueryHeaders(native(request), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &value, &size, WINHTTP_NO_HEADER_INDEX))
        return false;
    code = value;
    return true;
}

bool http_query_data_available(HttpRequest* request, std::uint32_t& bytes) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(native(request), &available)) return false;
    bytes = available;
    return true;
}

bool http_read_data(HttpRequest* request, void* buffer, std::uint32_t size, std::uint32_t& read) {
    DWORD count = 0;
    if (!WinHttpReadData(native(request), buffer, size, &count)) return false;
    read = count;
    return true;
}

void http_close(HttpRequest* request) { WinHttpCloseHandle(native(request)); }
void http_close(HttpConnection* connection) { WinHttpCloseHandle(native(connection)); }
void http_close(HttpSession* session) { WinHttpCloseHandle(native(session)); }

bool http_trust_ca_file_for_tests(const std::wstring&) { return false; }

}  // namespace platform
