/*
 * Only '/' separates folders here; a backslash is an ordinary name character.
 */
#include "platform/path_text.h"

namespace platform {

bool is_folder_separator(wchar_t c) { return c == L'/'; }

}  // namespace platform
