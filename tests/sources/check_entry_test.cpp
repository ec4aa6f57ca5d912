// The check of one entry against a loopback catalogue service and download pages: which
// sources are asked, what is written, and which result and text come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "net/http_client.h"
#include "sources/check_entry.h"
#include "sources/page_scraper.h"
#include "support/catalogue/catalogue_server.h"

namespace tarvine {
namespace {

using testcatalogue::catalogue_answer;

// A GUID that is not zero, so an entry built from it is treated as a plugin rather than the host.
constexpr GUID plugin_guid = {0x0badf00d, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
// The same GUID written as uppercase hex text; the fixture registers the catalogue answer under
// this key.
constexpr const char* plugin_uid = "0BADF00D-1234-5678-0102-030405060708";

// Each test gets a started loopback server holding a host download page, a custom page and one
// catalogue answer. When the build has no such server, the test is skipped.
class CheckEntry : public testing::Test {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "no loopback test server in this build";
        // The page lists release builds 4100 and 4000 plus one nightly link, build 4200. A release
        // check should pick 4100, the newest release, and a nightly check should pick 4200.
        server.set_page("/download.php?p=64",
                        testcatalogue::host_download_page_text({{"30", 4100}, {"30", 4000}}) +
                            "<a href=\"nightly/Far30b4200.x64.20240101.7z\">newest nightly</a>\n");
        // Two links whose texts differ only in version; the newest, 2.7, is the one expected to
        // win.
        server.set_page("/custom.html", "<a href=\"get/tool-2.5.zip\">2.5</a> <a href=\"get/tool-2.7.zip\">2.7</a>");
        // The plugin test reads 501 back as the fid of the download address, and 1 and 4 as the
        // major and minor version.
        server.set_answer(plugin_uid, catalogue_answer({{"16", "501", "1", "4", "0", "0"}}));
    }

    // Counts the requests whose target equals the given string exactly, over every request the
    // server has seen.
    int requests_for(const std::string& target) const {
        const auto targets = server.targets();
        return static_cast<int>(std::count(targets.begin(), targets.end(), target));
    }

    // Both bases point at the server. The error text is copied out because the context goes away
    // when this returns, and the tests print it on failure.
    bool check(PluginEntry& entry) {
        CheckContext context(entry, client, {server.base(), server.base()});
        const bool ok = check_entry(context);
        error_text = context.error_text;
        return ok;
    }

    testcatalogue::CatalogueServer server;
    // Shared by every check within one test.
    HttpClient client;
    std::wstring error_text;
};

TEST_F(CheckEntry, TheHostTakesReleaseOrNightlyBuildsFromItsDownloadPage) {
    // A fresh entry for each run, so the only difference between the runs is the nightly flag.
    for (const bool nightly : {false, true}) {
        // An entry with zero_guid is the host: it is checked against the download page, and the
        // catalogue is never asked.
        PluginEntry host(zero_guid);
        host.far_nightly = nightly;
        ASSERT_TRUE(check(host)) << error_text;
        EXPECT_EQ(host.official_version.build, nightly ? 4200 : 4100);
        EXPECT_EQ(host.official_url, server.base() + (nightly ? L"/nightly/Far30b4200.x64.20240101.7z"
                                                              : L"/files/Far30b4100.x64.20130426.7z"));
        // No custom page is set for this entry, so its custom version stays zero.
        EXPECT_EQ(host.custom_version.major, 0);
    }
    // One client: the page was fetched once for both.
    EXPECT_EQ(requests_for("/download.php?p=64"), 1);
    EXPECT_TRUE(server.commands().empty());
}

// A plugin entry makes one catalogue command, then fetches its custom page. The host download page
// is not requested.
TEST_F(CheckEntry, APluginAsksTheCatalogueThenItsCustomPage) {
    PluginEntry plugin(plugin_guid);
    plugin.custom_permit = true;
    plugin.custom_dlpage = server.url("/custom.html");
    // The two groups become the major and minor versions. The relative text "get/tool-2.7.zip" is
    // resolved against the custom page's address.
    plugin.custom_regexp = LR"(get/tool-(\d+)\.(\d+)\.zip)";
    ASSERT_TRUE(check(plugin)) << error_text;
    EXPECT_EQ(plugin.official_version.major, 1);
    EXPECT_EQ(plugin.official_version.minor, 4);
    EXPECT_EQ(plugin.official_url, server.base() + L"/download.php?fid=501");
    EXPECT_EQ(plugin.custom_version.major, 2);
    EXPECT_EQ(plugin.custom_version.minor, 7);
    EXPECT_EQ(plugin.custom_url, server.base() + L"/get/tool-2.7.zip");
    EXPECT_EQ(server.commands().size(), 1u);
    EXPECT_EQ(requests_for("/download.php?p=64"), 0);
}

// Case 1 shows that a later success sets the result but keeps the earlier failure's text.
TEST_F(CheckEntry, TheResultIsThatOfTheLastSourceTried) {
    struct Case {
        const char* name;
        bool official_ok;  // the host page answers
        bool custom;       // a custom page is asked
        bool custom_ok;
        bool result;
        std::wstring error;
    };
    const Case cases[] = {
        {"official fails, custom succeeds", false, true, true, true, L"Bad response (500 Internal server error)"},
        {"official succeeds, custom fails", true, true, false, false, L"Bad response (404 Object not found)"},
        {"official fails alone", false, false, false, false, L"Bad response (500 Internal server error)"},
        {"official succeeds alone", true, false, false, true, L""},
    };
    for (const Case& c : cases) {
        // A server per case keeps status codes and request counts from leaking between cases; the
        // fixture's server is not used here.
        testcatalogue::CatalogueServer own;
        ASSERT_TRUE(own.start());
        // Matched by the host pattern, this text gives build 10.
        own.set_page("/download.php?p=64", "files/Far30b10.x64.1.7z");
        // Makes the host page fail with the 500 text expected below.
        if (!c.official_ok) own.set_status("/download.php?p=64", 500);
        own.set_page("/custom.html", "v3.zip");
        PluginEntry host(zero_guid);
        host.custom_permit = c.custom;
        // "/nowhere.html" has no page on the server, which gives the 404 error text.
        host.custom_dlpage = own.url(c.custom_ok ? "/custom.html" : "/nowhere.html");
        // Matches "v3.zip", giving major version 3.
        host.custom_regexp = LR"(v(\d)\.zip)";
        HttpClient own_client;
        CheckContext context(host, own_client, {own.base(), own.base()});
        EXPECT_EQ(check_entry(context), c.result) << c.name;
        EXPECT_EQ(context.error_text, c.error) << c.name;
        // A failed official source leaves the build at zero.
        EXPECT_EQ(host.official_version.build, c.official_ok ? 10 : 0) << c.name;
        EXPECT_EQ(host.custom_version.major, c.custom && c.custom_ok ? 3 : 0) << c.name;
    }
}

// Even with a custom page and pattern set, a check with no source permitted returns true and sends
// no request at all.
TEST_F(CheckEntry, NothingPermittedFetchesNothing) {
    PluginEntry plugin(plugin_guid);
    plugin.official_permit = false;
    plugin.custom_dlpage = server.url("/custom.html");
    plugin.custom_regexp = L"x";
    ASSERT_TRUE(check(plugin));
    EXPECT_TRUE(server.targets().empty());
}

// custom_dlpage is left empty, so the check fails before any custom fetch.
TEST_F(CheckEntry, AnEmptyCustomPageIsAnInvalidUrl) {
    PluginEntry plugin(plugin_guid);
    plugin.official_permit = false;
    plugin.custom_permit = true;
    plugin.custom_regexp = L"x";
    EXPECT_FALSE(check(plugin));
    EXPECT_EQ(error_text, L"Invalid URL");
}

TEST_F(CheckEntry, ABadCustomPatternFailsAfterTheOfficialSourceWasRead) {
    PluginEntry plugin(plugin_guid);
    plugin.custom_permit = true;
    plugin.custom_dlpage = server.url("/custom.html");
    // The group is never closed, so the pattern does not compile.
    plugin.custom_regexp = L"tool-(\\d+";
    EXPECT_FALSE(check(plugin));
    // The error text is a fixed line, a newline, then the pattern as written.
    EXPECT_EQ(error_text, L"Regular expression error\ntool-(\\d+");
    EXPECT_EQ(plugin.official_version.minor, 4);  // found before the custom page failed
    EXPECT_EQ(plugin.custom_version.major, 0);
}

// When the custom page's address equals the host download page's, the page is fetched once and
// serves both sources.
TEST_F(CheckEntry, ACustomPageEqualToTheOfficialOneIsFetchedOnce) {
    PluginEntry host(zero_guid);
    host.custom_permit = true;
    host.custom_dlpage = host_download_page({server.base(), server.base()});
    // On "nightly/Far30b4200" the groups give 3, 0 and 4200, so 4200 lands in the third field, the
    // revision.
    host.custom_regexp = LR"(nightly/Far(\d)(\d)b(\d+))";
    ASSERT_TRUE(check(host)) << error_text;
    EXPECT_EQ(host.custom_version.revision, 4200);
    EXPECT_EQ(requests_for("/download.php?p=64"), 1);
}

}  // namespace
}  // namespace tarvine
