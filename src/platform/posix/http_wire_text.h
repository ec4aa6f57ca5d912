// How the POSIX HTTP transport writes wide request parts on the wire, the way WinHTTP
// does: UTF-8, and object names percent-escaped.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The object name (path and query) as sent: control characters, space, the characters
// "#<>[\]^`{|} and DEL, and every non-ASCII character (as its UTF-8 bytes) become
// %XX; everything else, the percent sign included, goes as it is.
std::string escape_object_name(std::wstring_view object_name);

// True when `host` (UTF-8) can stand in a URL as a host name: ASCII letters, digits,
// '-', '.', '_' and non-ASCII (internationalised) characters.
bool is_host_name_text(std::string_view host);

}  // namespace platform
