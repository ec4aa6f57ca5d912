// The state of checking one entry, passed to the catalogue client and the page scraper.
#pragma once

#include <string>

#include "inventory/plugin_entry.h"
#include "net/http_client.h"
#include "sources/source_addresses.h"

namespace tarvine {

struct CheckContext {
    CheckContext(PluginEntry& checked, HttpClient& through, SourceAddresses where = SourceAddresses::official())
        : entry(checked), client(through), addresses(std::move(where)) {}

    std::wstring error_text;
    PluginEntry& entry;   // not owned; the check writes its found versions and addresses
    HttpClient& client;   // not owned
    SourceAddresses addresses;
};

}  // namespace tarvine
