// The update sources of the real-host tests, all on one loopback server: what the
// plug-in's settings and local catalogue file say, and what the server answers.
#pragma once

#include <string>

#include "realfar/settings_db.h"
#include "support/catalogue/catalogue_server.h"

namespace realfar {

// "http://127.0.0.1:PORT" of the server.
std::string site(const testcatalogue::CatalogueServer& server);
// How many requests the server received for exactly this target.
int requests(const testcatalogue::CatalogueServer& server, const std::string& target);

// Stored settings: the host's own official page is not asked and its custom page is
// missing (404: a failed check); Tarvine is not checked at all; the test plug-in is
// asked only through its custom page.
void seed_loopback_sources(SettingsDb& db, const testcatalogue::CatalogueServer& server);
// The local catalogue file giving the test plug-in its download page and expression.
std::string local_catalogue_for(const testcatalogue::CatalogueServer& server);
// The test plug-in's download page, offering version 2.0 as `zip`.
void serve_updatable_2_0(testcatalogue::CatalogueServer& server, std::string zip);

}  // namespace realfar
