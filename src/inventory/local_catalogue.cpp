/*
 * Finds, reads and parses the local catalogue file beside the module, and gives the text of its
 * elements as wide strings.
 */
#include "inventory/local_catalogue.h"

#include "platform/file_read.h"
#include "platform/path_text.h"
#include "shell/host_api.h"
#include "shell/text.h"
#include "shell/xml_input.h"

namespace tarvine {

std::wstring local_catalogue_path() {
    const std::wstring module = module_name();
    std::size_t folder_end = 0;
    // Scans back for the last separator. For "C:\P\T\t.dll", folder_end is 7, giving
    // "C:\P\T\Tarvine.xml". With no separator, folder_end stays 0 and the file name is used alone.
    for (std::size_t i = module.size(); i > 0; --i) {
        if (platform::is_folder_separator(module[i - 1])) {
            folder_end = i;
            break;
        }
    }
    return module.substr(0, folder_end) + L"Tarvine.xml";
}

bool load_local_catalogue(TiXmlDocument& document) {
    platform::FileReader file;
    if (!file.open(local_catalogue_path())) return false;
    std::uint64_t size = 0;
    // Empty or over-limit files fail before anything is read.
    if (!file.size(size) || size == 0 || size > catalogue_size_limit) return false;
    std::string bytes;
    if (!file.read(static_cast<std::size_t>(size), bytes)) return false;
    // The file is closed before the bytes are parsed.
    file.close();
    return parse_local_catalogue(document, bytes);
}

bool parse_local_catalogue(TiXmlDocument& document, const std::string& bytes) {
    // Anything after a zero byte is ignored; a file nested too deeply is malformed.
    return parse_xml_input(document, bytes);
}

std::optional<std::wstring> element_text(const TiXmlElement& element) {
    const char* text = element.GetText();  // null for <a/>, <a></a> and whitespace only
    if (!text) return std::nullopt;
    return ansi_to_wide(text);
}

std::optional<std::wstring> child_text(const TiXmlElement& element, const char* name) {
    // Only the first child with this name is read; if it has no text, later ones are not tried.
    const TiXmlElement* child = element.FirstChildElement(name);
    if (!child) return std::nullopt;
    return element_text(*child);
}

}  // namespace tarvine
