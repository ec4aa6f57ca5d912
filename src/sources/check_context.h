// The state of checking one entry, passed to the catalogue client and the page scraper.
#pragma once

#include <string>

#include "inventory/plugin_entry.h"
#include "net/http_client.h"

namespace tarvine {

// Where the official update sources live. The product uses official(); tests point a
// check at loopback servers instead.
struct SourceAddresses {
    std::wstring catalogue_base;  // scheme and host of the catalogue service, no trailing slash
    std::wstring host_site;       // scheme and host of the host's web site, no trailing slash

    static SourceAddresses official();
};

struct CheckContext {
    CheckContext(PluginEntry& checked, HttpClient& through, SourceAddresses where = SourceAddresses::official())
        : entry(checked), client(through), addresses(std::move(where)) {}

    std::wstring error_text;
    PluginEntry& entry;   // not owned; the check writes its found versions and addresses
    HttpClient& client;   // not owned
    SourceAddresses addresses;
};

}  // namespace tarvine
