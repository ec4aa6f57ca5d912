/*
 * Maps a libcurl result to the WinHTTP-style code from http_error_codes.h. CURLE_OK maps to 0, and
 * groups of related curl failures share one code. Any result not listed falls to internal_error.
 */
#include "http_error_codes.h"

namespace platform::winhttp_error {

std::uint32_t from_curl(CURLcode result) {
    switch (result) {
        case CURLE_OK: return 0;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return name_not_resolved;
        case CURLE_COULDNT_CONNECT: return cannot_connect;
        case CURLE_OPERATION_TIMEDOUT: return timeout;
        case CURLE_URL_MALFORMAT: return invalid_url;
        case CURLE_OUT_OF_MEMORY: return not_enough_memory;
        // Certificate not trusted, expired or for another name: WinHTTP's
        // ERROR_WINHTTP_SECURE_FAILURE.
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return secure_failure;
        // TLS handshake and engine failures that are not about the certificate.
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED: return secure_channel_error;
        // Not an HTTP/1.x answer (HTTP/0.9 is refused, as WinHTTP refuses it), or no
        // answer at all.
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_GOT_NOTHING:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3: return invalid_server_response;
        case CURLE_TOO_MANY_REDIRECTS: return redirect_failed;
        // The connection broke during the exchange, including a body shorter than announced.
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE: return connection_error;
        // Every unlisted result, such as CURLE_WRITE_ERROR, reads as internal_error.
        default: return internal_error;
    }
}

}  // namespace platform::winhttp_error
