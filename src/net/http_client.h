// Fetches the whole body of one URL with a single GET, directly or through the proxy
// of the global settings, and keeps every body it fetched for the rest of its life.
// One client, one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/abort_signal.h"
#include "platform/http_transport.h"

namespace tarvine {

// A response body, held once: the client's cache and every caller that fetched it
// share the same bytes.
using HttpBody = std::shared_ptr<const std::string>;

class HttpClient {
public:
    std::wstring error_text;

    HttpClient() = default;
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // True with the (never empty) body; false with error_text describing why. A URL
    // fetched before comes from the cache without any request.
    bool fetch(const std::wstring& url, HttpBody& body);
    // The same, with the caller's own copy of the bytes (for small bodies).
    bool fetch(const std::wstring& url, std::vector<char>& body);

    // "404 Object not found"; the number alone for codes without a text.
    static std::wstring status_text(std::uint32_t code);

    // A body larger than this fails as a read without memory, instead of exhausting the
    // host's memory when a server sends without end. Far archives are a few megabytes.
    std::size_t max_body_size = std::size_t{1} << 30;

    // Lets another thread end this client's requests in flight (one signal may serve
    // several clients). A fetch it ends fails at the step it was in, with code 12017.
    std::shared_ptr<AbortSignal> abort_signal;

    // Called on the fetching thread once the response headers are in and after each
    // piece of the body, with the bytes received so far and the Content-Length when the
    // server gave one; returning false ends the fetch (a failed read, code 12017).
    std::function<bool(std::uint64_t received, std::optional<std::uint64_t> total)> progress;

private:
    bool fail(const wchar_t* text, std::uint32_t code);
    void close_handles();

    platform::HttpSession* session = nullptr;
    platform::HttpConnection* connection = nullptr;
    platform::HttpRequest* request = nullptr;
    bool request_entered = false;  // the request is known to abort_signal
    std::map<std::wstring, HttpBody> response_cache;
};

}  // namespace tarvine
