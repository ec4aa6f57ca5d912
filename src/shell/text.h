// 8-bit text (XML documents, page bodies, regular expressions) meets the wide strings
// of the rest of the plug-in only through these two conversions.
#pragma once

#include "platform/codepage.h"

namespace tarvine {

using platform::ansi_to_wide;
using platform::wide_to_ansi;

}  // namespace tarvine
