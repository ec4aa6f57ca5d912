// UTF-8 <-> wide text for the stand-in host's own files (settings database, language
// files), independent of the locale.
#pragma once

#include <string>
#include <string_view>

namespace farhost {

std::string to_utf8(std::wstring_view text);
std::wstring from_utf8(std::string_view text);

}  // namespace farhost
