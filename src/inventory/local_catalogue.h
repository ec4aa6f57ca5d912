// The local catalogue file "Tarvine.xml" beside the plug-in's module: plug-ins to
// leave out of the inventory ("std") and per-plug-in pages and sources ("pd").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <tinyxml.h>

namespace tarvine {

// Files of 1 to this many bytes are read; others are ignored as a whole.
inline constexpr std::uint64_t catalogue_size_limit = 1'048'576;

// The path: the module's folder (up to its last separator) and "Tarvine.xml".
std::wstring local_catalogue_path();

// True when the file was read and parsed without error; `document` then holds it.
bool load_local_catalogue(TiXmlDocument& document);

// The file's parsing alone, from its bytes (what load_local_catalogue read); true when
// `bytes` parsed without error.
bool parse_local_catalogue(TiXmlDocument& document, const std::string& bytes);

// The text of `element`'s first "name" child, converted to wide text. Nothing when
// there is no such child or it has no text.
std::optional<std::wstring> child_text(const TiXmlElement& element, const char* name);

// The element's own text, converted; nothing when it has none.
std::optional<std::wstring> element_text(const TiXmlElement& element);

}  // namespace tarvine
