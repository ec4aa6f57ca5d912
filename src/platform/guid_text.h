// GUIDs as text in the braced registry form, {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
#pragma once

#include <string>

#include "platform/native_types.h"

namespace platform {

// Upper-case hexadecimal, 38 characters; false when the system cannot make the text.
bool guid_to_text(const GUID& guid, std::wstring& text);

// The braced form, hexadecimal digits in either case; braces are required and nothing
// may surround the 38 characters. False (and `guid` untouched) for anything else.
bool text_to_guid(const std::wstring& text, GUID& guid);

}  // namespace platform
