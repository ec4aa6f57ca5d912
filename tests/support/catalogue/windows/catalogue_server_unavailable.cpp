// Without cpp-httplib's source the Windows build has no loopback servers: start()
// fails and the tests that need a server skip. Used only when the header-only source
// is missing from the cache (cmake/deps/cpp_httplib_windows.cmake).
#include "support/catalogue/catalogue_server.h"

namespace testcatalogue {

struct CatalogueServer::State {};
CatalogueServer::CatalogueServer() = default;
CatalogueServer::~CatalogueServer() = default;
bool CatalogueServer::start() { return false; }
void CatalogueServer::stop() {}
std::wstring CatalogueServer::base() const { return {}; }
std::wstring CatalogueServer::url(const std::string&) const { return {}; }
void CatalogueServer::set_answer(const std::string&, std::string) {}
void CatalogueServer::set_page(const std::string&, std::string) {}
void CatalogueServer::set_status(const std::string&, int) {}
void CatalogueServer::set_latency(std::chrono::milliseconds) {}
void CatalogueServer::set_latency(const std::string&, std::chrono::milliseconds) {}
std::vector<std::string> CatalogueServer::commands() const { return {}; }
std::vector<std::string> CatalogueServer::targets() const { return {}; }
int CatalogueServer::most_concurrent() const { return 0; }

}  // namespace testcatalogue
