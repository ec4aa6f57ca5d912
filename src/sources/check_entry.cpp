/*
 * Checks the official source when it is permitted (the host's download page for the host entry,
 * the catalogue otherwise), then the custom page when it is permitted, both writing into the same
 * entry.
 */
#include "sources/check_entry.h"

#include "shell/text.h"
#include "sources/catalogue_client.h"
#include "sources/page_scraper.h"

namespace tarvine {

bool check_entry(CheckContext& context) {
    PluginEntry& entry = context.entry;
    bool result = true;
    if (entry.official_permit) {
        if (is_host_entry(entry))
            result = check_page(context, host_download_page(context.addresses), host_build_pattern(entry.far_nightly),
                                entry.official_version, entry.official_url);
        else
            result = check_catalogue(context);
    }
    // The custom check runs even after an official failure, and its result replaces the official
    // one, so a custom success hides an official failure.
    if (entry.custom_permit)
        result = check_page(context, entry.custom_dlpage, wide_to_ansi(entry.custom_regexp), entry.custom_version,
                            entry.custom_url);
    return result;
}

}  // namespace tarvine
