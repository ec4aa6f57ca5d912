// Unpacks an archive held in memory into a folder with the 7-Zip library, which is
// found and loaded at run time and unloaded with the extractor.
#pragma once

#include <string>
#include <string_view>

#include "install/seven_zip_abi.h"
#include "platform/archive_library.h"
#include "platform/dynamic_library.h"

namespace tarvine {

class ArchiveExtractor {
public:
    std::wstring error_text;

    // Unpacks `data` (Zip, RAR or 7z, chosen by its first bytes) into the existing folder
    // `destination`. True when every item came out whole.
    bool extract_archive(std::string_view data, const std::wstring& destination);

    // True when the library and its CreateObject entry are available.
    bool load_7z_library();

private:
    bool try_load(const std::wstring& path);

    platform::DynamicLibrary library_;
    sevenzip::CreateObjectFunction create_object_ = nullptr;
    platform::LibraryStrings strings_;
};

// The text of the value "Path" under "Software\7-Zip" of `root`, or empty.
std::wstring read_7zip_path(platform::RegistryRoot root);

}  // namespace tarvine
