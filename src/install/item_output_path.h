// Where an archive item is written: inside the destination folder, never outside it.
#pragma once

#include <string>

namespace tarvine {

// The destination, a separator unless it ends in one, and the item's path with its
// folder names joined by the system's separator (either slash in the archive counts
// as one). False for an item that would leave the destination: an absolute path, one
// that begins with a drive or a separator, or one with a ".." component (also in the
// forms Windows reads as ".." : dots followed by trailing dots or spaces).
bool item_output_path(const std::wstring& destination, const std::wstring& item, std::wstring& path);

}  // namespace tarvine
