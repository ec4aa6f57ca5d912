// The HTTP transport under the HTTP client: WinHTTP's synchronous calls on Windows and
// a stand-in with the same steps, error codes and meaning elsewhere. Each call that
// fails returns null or false and leaves a Windows error code (WinHTTP's own codes,
// 12001 and up, where WinHTTP would give them) in last_error().
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Opaque handles; close children before their parents.
struct HttpSession;
struct HttpConnection;
struct HttpRequest;

enum class ProxyAuthScheme { basic, ntlm };

// A session with a user agent. `named_proxy` (a WinHTTP proxy name such as
// "host:port"), or null for the system's default proxy choice.
HttpSession* http_open(const std::wstring& user_agent, const std::wstring* named_proxy);

// A connection to `host` and `port`; port 0 takes 80, or 443 for a secure request.
HttpConnection* http_connect(HttpSession* session, const std::wstring& host, std::uint16_t port);

// A request for `verb` and `object_name` (path and query). Characters unsafe in a URL
// are percent-escaped, the percent sign itself is not. Certificates of a secure
// request are checked by the platform's default rules.
HttpRequest* http_open_request(HttpConnection* connection, const std::wstring& verb,
                               const std::wstring& object_name, bool secure);

// Credentials given to the proxy when it asks for authentication.
bool http_set_proxy_credentials(HttpRequest* request, ProxyAuthScheme scheme, const std::wstring& user,
                                const std::wstring& password);

// Redirects are followed except from https to plain http (the request then fails with
// ERROR_WINHTTP_REDIRECT_FAILED when it receives the response).
bool http_refuse_https_to_http_redirects(HttpRequest* request);

// Adds request header lines ("Name: value", each ended by a line feed).
bool http_add_request_headers(HttpRequest* request, const std::wstring& headers);

// Sends the request without a body.
bool http_send_request(HttpRequest* request);

// Waits for the headers of the final response (redirects and proxy authentication done).
bool http_receive_response(HttpRequest* request);

// The final response's status code.
bool http_query_status_code(HttpRequest* request, std::uint32_t& code);

// The final response's Content-Length; false when it gave none that can be read.
bool http_query_content_length(HttpRequest* request, std::uint64_t& length);

// How many body bytes can be read now; 0 once the body is complete.
bool http_query_data_available(HttpRequest* request, std::uint32_t& bytes);

bool http_read_data(HttpRequest* request, void* buffer, std::uint32_t size, std::uint32_t& read);

// Ends `request` from any thread, also while its owner is blocked in a call on it:
// that call and every later one fail with ERROR_WINHTTP_OPERATION_CANCELLED (12017).
// The owner still closes the request; the caller makes sure an abort never overlaps
// or follows that http_close.
void http_abort(HttpRequest* request);

void http_close(HttpRequest* request);
void http_close(HttpConnection* connection);
void http_close(HttpSession* session);

// Tests only: secure requests made after this call trust the certificates in the PEM
// file at `path` instead of the system's (verification stays on). False where the
// platform keeps its own trust store (Windows).
bool http_trust_ca_file_for_tests(const std::wstring& path);

}  // namespace platform
