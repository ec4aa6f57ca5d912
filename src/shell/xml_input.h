// What reaches TinyXML from outside (catalogue answers, the local catalogue file).
// TinyXML parses and frees nested elements recursively and can read a few bytes past
// the end of its text, so the text is checked for depth first and handed over with
// enough zero bytes behind it.
#pragma once

#include <string_view>

#include <tinyxml.h>

namespace tarvine {

// Deeper nesting of elements than this is refused before parsing: far more than any
// catalogue document holds, and a small fraction of a 1 MiB thread stack.
inline constexpr int xml_depth_limit = 64;

// The deepest nesting of elements TinyXML would build from `text` (never less), or
// more than `limit` once it passes the limit (the scan stops there).
int xml_nesting_depth(std::string_view text, int limit = xml_depth_limit);

// Parses `text` (as UTF-8, up to its first zero byte) into `document`. False, with
// nothing parsed, when it nests deeper than xml_depth_limit; otherwise whether
// TinyXML reports no error.
bool parse_xml_input(TiXmlDocument& document, std::string_view text);

}  // namespace tarvine
