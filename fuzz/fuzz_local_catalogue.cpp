// The local catalogue file "Tarvine.xml": parsed from its bytes, then read the way the
// inventory reads it (element texts, GUID texts in "std" and "pd").
#include <string>

#include "fuzz_input.h"
#include "inventory/local_catalogue.h"
#include "platform/guid_text.h"
#include "shell/text.h"

namespace {

void read_section(const TiXmlElement& catalogue, const char* section) {
    const TiXmlElement* list = catalogue.FirstChildElement(section);
    if (!list) return;
    for (const TiXmlElement* mod = list->FirstChildElement("mod"); mod; mod = mod->NextSiblingElement("mod")) {
        GUID guid{};
        if (const auto text = tarvine::element_text(*mod)) (void)platform::text_to_guid(*text, guid);
        if (const char* attribute = mod->Attribute("guid"))
            (void)platform::text_to_guid(tarvine::ansi_to_wide(attribute), guid);
        for (const char* name : {"homepage", "changelog", "dlpage64", "dlrgex64"}) (void)tarvine::child_text(*mod, name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > tarvine::catalogue_size_limit) return 0;  // never parsed
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (!tarvine::parse_local_catalogue(document, bytes)) return 0;
    if (const TiXmlElement* root = document.RootElement()) {
        read_section(*root, "std");
        read_section(*root, "pd");
    }
    return 0;
}
