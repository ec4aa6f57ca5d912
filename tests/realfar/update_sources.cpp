/*
 * Builds the loopback update sources for the real-host tests. seed_loopback_sources writes the
 * host's settings file so that only custom pages are consulted, local_catalogue_for gives the test
 * plug-in its page and expression, and serve_updatable_2_0 puts the matching page and archive on
 * the server. site turns the server's wide base into the narrow text all of these embed, and
 * requests counts what the server saw afterwards.
 */
#include "realfar/update_sources.h"

#include "realfar/real_host_fixture.h"

namespace realfar {

std::string site(const testcatalogue::CatalogueServer& server) {
    const std::wstring base = server.base();
    // Each wide character is cut to one char, so this holds only for a plain ASCII base such as a
    // loopback address.
    return std::string(base.begin(), base.end());
}

int requests(const testcatalogue::CatalogueServer& server, const std::string& target) {
    int count = 0;
    // Only exact matches count: a target carrying a query string is a different target.
    for (const std::string& seen : server.targets()) count += seen == target;
    return count;
}

void seed_loopback_sources(SettingsDb& db, const testcatalogue::CatalogueServer& server) {
    db.set_number({host_entry_key}, "official_permit", 0);
    db.set_number({host_entry_key}, "custom_permit", 1);
    db.set_text({host_entry_key}, "custom_dlpage", site(server) + "/far/missing.html");
    db.set_text({host_entry_key}, "custom_regexp", "Far(\\d)(\\d)b(\\d+)");
    db.set_number({tarvine_entry_key}, "official_permit", 0);
    db.set_number({updatable_entry_key}, "official_permit", 0);
}

std::string local_catalogue_for(const testcatalogue::CatalogueServer& server) {
    // The expression captures two numbers, so the link "files/Updatable_2.0.zip" that
    // serve_updatable_2_0 serves yields 2 and 0, the "→ 2.0" the dialog tests expect.
    return "<?xml version=\"1.0\"?>\n<tarvine><pd><mod guid=\"{" + std::string(updatable_guid) + "}\"><dlpage64>" +
           site(server) +
           "/updatable/download.html</dlpage64><dlrgex64>files/Updatable_(\\d+)\\.(\\d+)\\.zip</dlrgex64>"
           "</mod></pd></tarvine>\n";
}

void serve_updatable_2_0(testcatalogue::CatalogueServer& server, std::string zip) {
    server.set_page("/updatable/download.html", "<a href=\"files/Updatable_2.0.zip\">Updatable 2.0</a>\n");
    server.set_page("/updatable/files/Updatable_2.0.zip", std::move(zip));
}

}  // namespace realfar
