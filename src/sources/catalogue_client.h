// The official update source of a plug-in: the public plug-in catalogue service, asked
// with one GET per plug-in whose URL carries a small XML request document.
#pragma once

#include <cstddef>
#include <string>

#include "inventory/plugin_entry.h"
#include "sources/check_context.h"

namespace tarvine {

// `base` + "/command.php?command=" + the one-line request document for `guid`; empty
// when the GUID cannot be put into text.
std::wstring catalogue_request_url(const std::wstring& base, const GUID& guid);

// Answers longer than this (up to their first zero byte) are malformed. Real answers
// are a few hundred bytes.
inline constexpr std::size_t catalogue_answer_size_limit = 64 * 1024;

// Reads an answer (zero-terminated 8-bit text): `version` becomes the newest file that
// carries the flag value 16 (all zero when there is none) and `url` its download
// address when its identifier is not empty. False, with the reason in
// `context.error_text`, when the answer is not XML (or longer than
// catalogue_answer_size_limit, or nested deeper than xml_depth_limit).
bool parse_catalogue_answer(CheckContext& context, const char* text, PluginVersion& version, std::wstring& url);

// The whole official check of `context.entry`: request, fetch, answer. Writes the
// entry's official_version and official_url.
bool check_catalogue(CheckContext& context);

}  // namespace tarvine
