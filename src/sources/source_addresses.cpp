/*
 * Builds the addresses of the catalogue service and the host's download page, and lets environment
 * variables replace either one. configured starts from the official addresses and passes both
 * variables to with_overrides, which returns a changed copy.
 */
#include "sources/source_addresses.h"

#include <utility>

#include "inventory/build_inventory.h"
#include "net/url.h"
#include "platform/environment.h"

namespace tarvine {

namespace {

// Only http and https count; text that parse_url rejects, or any other scheme, is ignored.
bool is_web_url(const std::wstring& text) {
    UrlParts parts;
    return parse_url(text, parts) && (parts.scheme == L"http" || parts.scheme == L"https");
}

}  // namespace

SourceAddresses::SourceAddresses(std::wstring catalogue, const std::wstring& host_site)
    : catalogue_base(std::move(catalogue)), host_page(host_site + L"/download.php?p=64") {}

SourceAddresses SourceAddresses::official() { return {L"https://plugring.farmanager.com", host_home_page}; }

SourceAddresses SourceAddresses::configured() {
    return with_overrides(official(), platform::environment_variable(L"TARVINE_CATALOGUE_URL"),
                          platform::environment_variable(L"TARVINE_HOST_PAGE_URL"));
}

SourceAddresses with_overrides(SourceAddresses addresses, const std::optional<std::wstring>& catalogue_url,
                               const std::optional<std::wstring>& host_page_url) {
    if (catalogue_url && is_web_url(*catalogue_url)) {
        std::wstring base = *catalogue_url;
        while (!base.empty() && base.back() == L'/') base.pop_back();
        addresses.catalogue_base = std::move(base);
    }
    if (host_page_url && is_web_url(*host_page_url)) addresses.host_page = *host_page_url;
    return addresses;
}

}  // namespace tarvine
