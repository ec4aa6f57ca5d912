#include "install/archive_handler.h"

#include "install/seven_zip_abi.h"

namespace tarvine {

namespace {

constexpr std::string_view kRarMarker("Rar!\x1A\x07\x00", 7);
// A self-extracting stub may put the RAR marker a little way in.
constexpr std::size_t kLastRarMarkerOffset = 63;

}  // namespace

const GUID* choose_archive_handler(std::string_view data) {
    if (data.starts_with("PK")) return &sevenzip::CLSID_Zip;
    if (data.starts_with("Rar")) return &sevenzip::CLSID_Rar;
    if (data.starts_with("7z")) return &sevenzip::CLSID_7z;
    for (std::size_t offset = 0; offset <= kLastRarMarkerOffset && offset + kRarMarker.size() <= data.size(); ++offset)
        if (data.substr(offset, kRarMarker.size()) == kRarMarker) return &sevenzip::CLSID_Rar;
    return nullptr;
}

}  // namespace tarvine
