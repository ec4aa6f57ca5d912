// Where the official update sources live: the catalogue service and the host's download
// page. The product uses the official addresses unless the environment names others
// (a local stand-in for a demonstration); tests point a check at loopback servers.
#pragma once

#include <optional>
#include <string>

namespace tarvine {

struct SourceAddresses {
    // The catalogue service at `catalogue_base` and the host's download page on
    // `host_site`, laid out as on the official sites (neither with a trailing slash).
    SourceAddresses(std::wstring catalogue_base, const std::wstring& host_site);

    std::wstring catalogue_base;  // scheme and host of the catalogue service, no trailing slash
    std::wstring host_page;       // the whole address of the host's download page

    static SourceAddresses official();

    // The official addresses, each replaced by the one the environment sets
    // (TARVINE_CATALOGUE_URL, TARVINE_HOST_PAGE_URL) when that is a web address.
    static SourceAddresses configured();
};

// `addresses` with each override that is an http:// or https:// address that parses in
// place of its address; an override that is absent, empty or anything else is ignored.
// Trailing slashes of a catalogue override are dropped (requests append their own).
SourceAddresses with_overrides(SourceAddresses addresses, const std::optional<std::wstring>& catalogue_url,
                               const std::optional<std::wstring>& host_page_url);

}  // namespace tarvine
