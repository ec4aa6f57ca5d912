// Which of the 7-Zip library's handlers an archive is opened with, by its first bytes.
#pragma once

#include <string_view>

#include "platform/native_types.h"

namespace tarvine {

// The handler's class id, or null when no signature matches.
const GUID* choose_archive_handler(std::string_view data);

}  // namespace tarvine
