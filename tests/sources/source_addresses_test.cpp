// The addresses of the official sources: the product's own, and the stand-ins that the
// environment may name instead (TARVINE_CATALOGUE_URL, TARVINE_HOST_PAGE_URL).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "net/http_client.h"
#include "sources/check_entry.h"
#include "sources/page_scraper.h"
#include "sources/source_addresses.h"
#include "sources/version_numbers.h"
#include "support/catalogue/catalogue_server.h"

namespace tarvine {
namespace {

// The official pair every case compares against: with_overrides and configured() fall back to
// exactly these texts when an override is refused.
const std::wstring official_catalogue = L"https://plugring.farmanager.com";
const std::wstring official_page = L"https://www.farmanager.com/download.php?p=64";

TEST(SourceAddresses, OfficialAddresses) {
    const SourceAddresses official = SourceAddresses::official();
    EXPECT_EQ(official.catalogue_base, official_catalogue);
    EXPECT_EQ(official.host_page, official_page);
    // For the official pair host_download_page gives back the stored host_page unchanged.
    EXPECT_EQ(host_download_page(official), official_page);
    // Loopback servers stand in for both sites the way the official ones are laid out.
    const SourceAddresses local(L"http://127.0.0.1:8080", L"http://127.0.0.1:8081");
    EXPECT_EQ(local.catalogue_base, L"http://127.0.0.1:8080");
    EXPECT_EQ(local.host_page, L"http://127.0.0.1:8081/download.php?p=64");
}

TEST(SourceAddresses, AnOverrideCountsOnlyWhenItIsAWebAddress) {
    struct Case {
        const char* what;
        std::optional<std::wstring> set;  // the same text for both variables
        std::wstring catalogue;           // expected
        std::wstring page;                // expected
    };
    const Case cases[] = {
        {"unset", std::nullopt, official_catalogue, official_page},
        {"empty", L"", official_catalogue, official_page},
        {"http", L"http://127.0.0.1:4711/x?p=64", L"http://127.0.0.1:4711/x?p=64", L"http://127.0.0.1:4711/x?p=64"},
        {"https, upper-case scheme", L"HTTPS://mirror.example.org", L"HTTPS://mirror.example.org",
         L"HTTPS://mirror.example.org"},
        {"trailing slashes", L"http://127.0.0.1:4711//", L"http://127.0.0.1:4711", L"http://127.0.0.1:4711//"},
        {"ftp", L"ftp://127.0.0.1/pub", official_catalogue, official_page},
        {"file", L"file:///etc/passwd", official_catalogue, official_page},
        {"no host", L"http://", official_catalogue, official_page},
        {"no host, path", L"https:///download.php", official_catalogue, official_page},
        {"junk", L"127.0.0.1:4711", official_catalogue, official_page},
        {"words", L"not an address", official_catalogue, official_page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same text for both variables, then each alone below, so a refused or accepted value
        // never changes the other address.
        const SourceAddresses both = with_overrides(SourceAddresses::official(), c.set, c.set);
        EXPECT_EQ(both.catalogue_base, c.catalogue);
        EXPECT_EQ(both.host_page, c.page);
        // Each variable acts alone.
        const SourceAddresses catalogue_only = with_overrides(SourceAddresses::official(), c.set, std::nullopt);
        EXPECT_EQ(catalogue_only.catalogue_base, c.catalogue);
        EXPECT_EQ(catalogue_only.host_page, official_page);
        const SourceAddresses page_only = with_overrides(SourceAddresses::official(), std::nullopt, c.set);
        EXPECT_EQ(page_only.catalogue_base, official_catalogue);
        EXPECT_EQ(page_only.host_page, c.page);
    }
}

#ifndef _WIN32
// The variables as the product reads them, and a check that goes where they point.
TEST(SourceAddresses, TheEnvironmentPointsTheChecksAtAStandIn) {
    testcatalogue::CatalogueServer server;
    // start() is false where no loopback server can run, and the test skips instead of failing.
    if (!server.start()) GTEST_SKIP() << "no loopback test server in this build";
    server.set_page("/far/page.html", testcatalogue::host_download_page_text({{"30", 7000}}));
    const std::string uid = "0BADF00D-1234-5678-0102-030405060708";
    server.set_answer(uid, testcatalogue::catalogue_answer({{"16", "77", "2", "1", "0", "0"}}));

    const auto narrow = [](const std::wstring& text) { return std::string(text.begin(), text.end()); };
    setenv("TARVINE_CATALOGUE_URL", narrow(server.base() + L"/").c_str(), 1);
    setenv("TARVINE_HOST_PAGE_URL", narrow(server.url("/far/page.html")).c_str(), 1);
    const SourceAddresses configured = SourceAddresses::configured();
    // A gopher address is refused, so only the catalogue override survives in the second read.
    setenv("TARVINE_HOST_PAGE_URL", "gopher://127.0.0.1/", 1);
    const SourceAddresses catalogue_only = SourceAddresses::configured();
    // Both variables are removed before the asserts, so a failing expectation cannot leave them
    // set for later tests in this process.
    unsetenv("TARVINE_CATALOGUE_URL");
    unsetenv("TARVINE_HOST_PAGE_URL");
    const SourceAddresses neither = SourceAddresses::configured();

    EXPECT_EQ(configured.catalogue_base, server.base());
    EXPECT_EQ(configured.host_page, server.url("/far/page.html"));
    EXPECT_EQ(catalogue_only.catalogue_base, server.base());
    EXPECT_EQ(catalogue_only.host_page, official_page);
    EXPECT_EQ(neither.catalogue_base, official_catalogue);
    EXPECT_EQ(neither.host_page, official_page);

    // zero_guid makes the host entry, whose check reads the host page; the plug-in GUID carries
    // the same digits as the uid given to set_answer, so its check finds that answer.
    PluginEntry host(zero_guid);
    PluginEntry plugin({0x0badf00d, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}});
    for (PluginEntry* entry : {&host, &plugin}) {
        HttpClient client;
        CheckContext context(*entry, client, configured);
        // On failure check_entry fills context.error_text, narrowed here so the failure message
        // shows it.
        EXPECT_TRUE(check_entry(context)) << narrow(context.error_text);
    }
    // The page was built from {"30", 7000}: the digits read as 3.0 and 7000 as the build, and the
    // chosen link is the x64 release under files/, not the nightly x64 link that comes first on
    // the page.
    EXPECT_EQ(format_version(host.official_version), format_version({3, 0, 0, 7000}));
    EXPECT_EQ(host.official_url, server.url("/far/files/Far30b7000.x64.20130426.7z"));
    EXPECT_EQ(format_version(plugin.official_version), format_version({2, 1, 0, 0}));
    EXPECT_EQ(plugin.official_url, server.base() + L"/download.php?fid=77");
}
#endif

}  // namespace
}  // namespace tarvine
