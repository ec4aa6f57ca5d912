// A download page and the pattern scraped from it (the pattern comes from the local
// catalogue file or the settings, the page from a web server).
// Input: the pattern, a line feed, the page.
#include <string>

#include "fuzz_input.h"
#include "net/http_client.h"
#include "platform/utf8.h"
#include "sources/page_scraper.h"
#include "sources/regex_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [pattern_bytes, page_bytes] = fuzz::split_line(fuzz::bytes_of(data, size));
    const std::string pattern(pattern_bytes);
    const std::string page(page_bytes);  // zero-terminated by std::string

    tarvine::PluginEntry entry(GUID{});
    tarvine::HttpClient client;
    tarvine::CheckContext context(entry, client, {L"http://catalogue.test", L"http://site.test"});
    tarvine::PluginVersion version;
    std::wstring url;
    if (!tarvine::scrape_page(context, page.c_str(), L"http://site.test/files/download.php?p=64", pattern, version,
                              url))
        FUZZ_EXPECT(context.error_text.starts_with(L"Regular expression error"));
    else if (version.major || version.minor || version.revision || version.build)
        FUZZ_EXPECT(!url.empty());  // a version comes from a match, and the match is the address

    (void)tarvine::wide_pattern_compiles(platform::from_utf8(pattern_bytes));
    return 0;
}
