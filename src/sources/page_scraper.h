// Download pages as update sources: every match of a regular expression on the page is
// a candidate, its capture groups 1 to 4 give the version, and the matched text,
// resolved against the page's address, the download address.
#pragma once

#include <string>

#include "inventory/plugin_entry.h"
#include "sources/check_context.h"

namespace tarvine {

// The host's download page on the host's web site.
std::wstring host_download_page(const SourceAddresses& addresses);

// The pattern of the host's release builds, or of its nightly builds.
const char* host_build_pattern(bool nightly);

// Fetches `page_url` through the context's client and scrapes it.
bool check_page(CheckContext& context, const std::wstring& page_url, const std::string& pattern,
                PluginVersion& version, std::wstring& url);

// Scrapes a page already fetched (`text` is read up to its first zero byte).
// `version` becomes the newest version found (all zero when none) and `url` the address
// of the first match that gave it. False with "Regular expression error" and the
// pattern in `context.error_text` when the engine rejects the pattern or gives up.
bool scrape_page(CheckContext& context, const char* text, const std::wstring& page_url, const std::string& pattern,
                 PluginVersion& version, std::wstring& url);

}  // namespace tarvine
