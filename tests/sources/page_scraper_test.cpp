// Scraping download pages: the host's two build patterns, custom patterns with their
// edge cases, the addresses the matched texts resolve to, and engine errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/http_client.h"
#include "shell/text.h"
#include "sources/page_scraper.h"
#include "support/catalogue/catalogue_server.h"

namespace tarvine {
namespace {

// Matched texts resolve against this address. "Plugin-1.12.7z" becomes ".../dl/Plugin-1.12.7z",
// "/get/..." starts at the site root, and "//mirror..." takes only the scheme.
constexpr const wchar_t* page_url = L"http://site.example/dl/page.php?p=64";

struct ScrapeCase {
    const char* name;
    std::string page;
    std::string pattern;
    // The version expected after scraping. All zeros means nothing was found.
    PluginVersion version;
    std::wstring url;  // it starts as L"before"
};

class Scraping : public testing::TestWithParam<ScrapeCase> {};

TEST_P(Scraping, FindsTheNewestVersionAndResolvesItsText) {
    PluginEntry entry(zero_guid);
    HttpClient client;
    // A context with no bases; only page_url gives matched texts their address.
    CheckContext context(entry, client);
    PluginVersion version{9, 9, 9, 9};
    std::wstring url = L"before";
    // Every case here returns true, including those that find nothing.
    ASSERT_TRUE(scrape_page(context, GetParam().page.c_str(), page_url, GetParam().pattern, version, url))
        << context.error_text;
    const PluginVersion& expected = GetParam().version;
    EXPECT_EQ(version.major, expected.major);
    EXPECT_EQ(version.minor, expected.minor);
    EXPECT_EQ(version.revision, expected.revision);
    EXPECT_EQ(version.build, expected.build);
    EXPECT_EQ(url, GetParam().url);
}

// Release builds resolve under "files/" and nightly builds under "nightly/", as the expected
// addresses show.
const std::string release = host_build_pattern(false);
const std::string nightly = host_build_pattern(true);
// Build 3300 with a revision digit beats 3367 without one, so both host cases expect 3.0.1.3300.
const std::string host_page = testcatalogue::host_download_page_text({{"30", 3367}, {"301", 3300}, {"30", 3000}});

// Each case is named after its name field. The cases cover page and pattern edge cases: a zero
// byte cuts either text, fewer groups leave the later fields zero, a pattern with no groups never
// updates, and numbers past 32 bits saturate at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scraping,
    testing::Values(
        // Every build is listed nightly then release, 64-bit then 32-bit; equal versions keep
        // the first. A revision digit outranks any build number.
        ScrapeCase{"HostRelease", host_page, release, {3, 0, 1, 3300},
                   L"http://site.example/dl/files/Far301b3300.x64.20130426.7z"},
        ScrapeCase{"HostNightly", host_page, nightly, {3, 0, 1, 3300},
                   L"http://site.example/dl/nightly/Far301b3300.x64.20130426.7z"},
        ScrapeCase{"HostReleaseWithoutRevisions", testcatalogue::host_download_page_text({{"30", 3000}, {"30", 3367}}),
                   release, {3, 0, 0, 3367}, L"http://site.example/dl/files/Far30b3367.x64.20130426.7z"},
        ScrapeCase{"RevisionDigit", "<a href=\"files/Far301b4000.x86.1.7z\"> files/Far30b3999.x64.1.7z", release,
                   {3, 0, 1, 4000}, L"http://site.example/dl/files/Far301b4000.x86.1.7z"},
        ScrapeCase{"ThirtyTwoBitFirstWhenListedFirst",
                   "files/Far30b5.x86.1.7z files/Far30b5.x64.1.7z", release, {3, 0, 0, 5},
                   L"http://site.example/dl/files/Far30b5.x86.1.7z"},
        ScrapeCase{"NoMatchFindsNothing", "<html>no builds today</html>", release, {0, 0, 0, 0}, L"before"},
        ScrapeCase{"ResolvedAgainstTheSite", "x /get/v1.2.zip x", R"(/get/v(\d+)\.(\d+)\.zip)", {1, 2, 0, 0},
                   L"http://site.example/get/v1.2.zip"},
        ScrapeCase{"ResolvedAgainstTheScheme", "x //mirror.example/v1.3.zip x", R"(//[^ ]*v(\d+)\.(\d+)\.zip)",
                   {1, 3, 0, 0}, L"http://mirror.example/v1.3.zip"},
        ScrapeCase{"AbsoluteTextIsKept", "x https://other.example/v2.0.zip x", R"(\S*v(\d+)\.(\d+)\.zip)",
                   {2, 0, 0, 0}, L"https://other.example/v2.0.zip"},
        ScrapeCase{"FewerGroupsReadAsZero", "Plugin-1.5.7z Plugin-1.12.7z", R"(Plugin-(\d+)\.(\d+)\.7z)",
                   {1, 12, 0, 0}, L"http://site.example/dl/Plugin-1.12.7z"},
        ScrapeCase{"NoGroupsNeverAnUpdate", "Plugin-1.5.7z", R"(Plugin-\d+\.\d+\.7z)", {0, 0, 0, 0}, L"before"},
        ScrapeCase{"LookAheadPastTheMatchFailsTheSecondSearch", "get v7.zip now v3.zip!", R"(v(\d)\.zip(?= now))",
                   {0, 0, 0, 0}, L"before"},
        ScrapeCase{"AnchoredMatchesOnlyAtTheStart", "v1.zip v9.zip", R"(^v(\d)\.zip)", {1, 0, 0, 0},
                   L"http://site.example/dl/v1.zip"},
        ScrapeCase{"AnchoredNotAfterALineBreak", "x\nv9.zip", R"(^v(\d)\.zip)", {0, 0, 0, 0}, L"before"},
        ScrapeCase{"EmptyPatternGivesNoUpdate", "some page", "", {0, 0, 0, 0}, L"before"},
        ScrapeCase{"AZeroByteEndsThePage", std::string("v1.zip\0v9.zip", 13), R"(v(\d)\.zip)", {1, 0, 0, 0},
                   L"http://site.example/dl/v1.zip"},
        ScrapeCase{"AZeroByteEndsThePattern", "v1.zip v2.zip", std::string("v(\\d)\\.zip\0(", 12), {2, 0, 0, 0},
                   L"http://site.example/dl/v2.zip"},
        ScrapeCase{"NegativeFirstFieldNeverReplacesZero", "v-1.zip", R"(v(-?\d)\.zip)", {0, 0, 0, 0}, L"before"},
        ScrapeCase{"NumbersBeyond32BitsSaturate", "b99999999999.zip", R"(b(\d+)\.zip)", {2147483647, 0, 0, 0},
                   L"http://site.example/dl/b99999999999.zip"}),
    [](const testing::TestParamInfo<ScrapeCase>& info) { return std::string(info.param.name); });

// Three ways the engine can fail. Each returns false and writes a fixed line, a newline and the
// pattern, zeroes the version and keeps the address.
TEST(ScrapingErrors, EngineErrorsNameThePatternAndKeepTheUrl) {
    // A 64 KiB run of one letter, long enough to trip the engine's limits.
    std::string hostile_page(1 << 16, 'a');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a(b", "a(b and more"},              // the grammar rejects it
        {"(a*)*b", hostile_page},             // the engine gives up
        {"(?=(a*))\\1b", hostile_page},       // the work budget ends it
    };
    for (const auto& [pattern, page] : cases) {
        PluginEntry entry(zero_guid);
        HttpClient client;
        CheckContext context(entry, client);
        // Starts nonzero so the test can show that the failure resets it.
        PluginVersion version{1, 1, 1, 1};
        std::wstring url = L"kept";
        EXPECT_FALSE(scrape_page(context, page.c_str(), page_url, pattern, version, url)) << pattern;
        EXPECT_EQ(context.error_text, L"Regular expression error\n" + std::wstring(pattern.begin(), pattern.end()));
        EXPECT_EQ(version.major, 0) << pattern;
        EXPECT_EQ(url, L"kept") << pattern;
    }
}

// The pattern reaches scrape_page through wide_to_ansi, yet the error shows the user's original
// wide text.
TEST(ScrapingErrors, ANonAsciiPatternIsQuotedAsTheUserWroteIt) {
    PluginEntry entry(zero_guid);
    HttpClient client;
    CheckContext context(entry, client);
    PluginVersion version;
    std::wstring url;
    // The unclosed group makes compilation fail.
    const std::wstring pattern = L"\u00E9t\u00E9(";
    EXPECT_FALSE(scrape_page(context, "page", page_url, wide_to_ansi(pattern), version, url));
    EXPECT_EQ(context.error_text, L"Regular expression error\n" + pattern);
}

}  // namespace
}  // namespace tarvine
