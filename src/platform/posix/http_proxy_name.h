// WinHTTP proxy names ("host:port", "http://host:port", "http=host:port;https=other")
// as the proxy URL libcurl takes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The proxy for a request of the given kind as "http://host:port" (port 80 when the
// name gives none), or empty when the list names no proxy for it (direct connection).
// An entry with "scheme=" applies to that scheme; the first entry without one, to all.
std::string curl_proxy_from_winhttp_name(std::wstring_view proxy_list, bool secure);

}  // namespace platform
