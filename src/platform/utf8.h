// UTF-8 <-> wide text, independent of the locale: what goes on the wire and into
// UTF-8 files. Wide text is UTF-16 on Windows and UTF-32 elsewhere; invalid code
// points become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string to_utf8(std::wstring_view text);
std::wstring from_utf8(std::string_view text);

}  // namespace platform
