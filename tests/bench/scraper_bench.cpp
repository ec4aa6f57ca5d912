// Speed of page scraping: a 1 MB page shaped like the host's download page, scraped with
// the release pattern (every link matched, each match searched again), with a custom
// pattern, and with std::regex doing the same walk for comparison. Also how long the
// hostile patterns take to end in an error. Usage: scraper_bench [rounds] (default 20).
// Build without sanitizers for meaningful figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
// GCC 12 warns falsely inside libstdc++'s regex when optimising with the sanitizers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "sources/page_scraper.h"
#include "sources/regex_engine.h"
#include "support/catalogue/catalogue_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string megabyte_page() {
    std::vector<std::pair<std::string, int>> builds;
    std::string page;
    for (int build = 6000; page.size() < (1u << 20); build -= 40) {
        builds.emplace_back("30", build);
        page = testcatalogue::host_download_page_text(builds);
    }
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string page = megabyte_page();
    const double megabytes = static_cast<double>(page.size()) / (1 << 20);
    std::printf("page: %.2f MB\n", megabytes);

    tarvine::PluginEntry entry(tarvine::zero_guid);
    tarvine::HttpClient client;
    tarvine::CheckContext context(entry, client);
    const struct {
        const char* name;
        std::string pattern;
    } patterns[] = {
        {"release pattern", tarvine::host_build_pattern(false)},
        {"custom href pattern", R"x(href="([^"]*Far(\d)(\d)b(\d+)[^"]*)")x"},
    };
    for (const auto& p : patterns) {
        tarvine::PluginVersion version;
        std::wstring url;
        bool ok = true;
        const auto start = Clock::now();
        for (int i = 0; i < rounds; ++i)
            ok = tarvine::scrape_page(context, page.c_str(), L"http://site.example/download.php?p=64", p.pattern, version,
                                      url) && ok;
        const double seconds = seconds_since(start);
        std::printf("scrape_page, %-20s %8.1f MB/s  (%s, build %lld)\n", p.name, megabytes * rounds / seconds,
                    ok ? "ok" : "failed", static_cast<long long>(version.build));
    }

    {
        // The same walk with the standard library's engine (safe on this page: short matches).
        const std::regex re(tarvine::host_build_pattern(false), std::regex::ECMAScript);
        std::size_t found = 0;
        const auto start = Clock::now();
        for (int i = 0; i < rounds; ++i) {
            for (std::cregex_iterator it(page.data(), page.data() + page.size(), re), end; it != end; ++it) {
                const std::string text = it->str();
                std::cmatch again;
                if (std::regex_search(text.c_str(), again, re)) ++found;
            }
        }
        const double seconds = seconds_since(start);
        std::printf("std::regex, release pattern   %8.1f MB/s  (%zu matches)\n", megabytes * rounds / seconds,
                    found / static_cast<std::size_t>(rounds));
    }

    {
        // An ordinary pattern that is quadratic over a long inline data: URI (30 KB).
        const std::string base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string uri;
        for (unsigned x = 12345; uri.size() < 30'000;) {
            x = x * 1103515245u + 12345u;
            uri += base64[(x >> 16) % 64];
        }
        std::string data_page = "<img src=\"data:image/png;base64," + uri + "\">\n";
        for (int i = 0; i < 20; ++i) data_page += "<a href=\"/files/tool-v1." + std::to_string(i) + ".7z\">x</a>\n";
        tarvine::PluginVersion version;
        std::wstring url;
        const auto start = Clock::now();
        const bool ok = tarvine::scrape_page(context, data_page.c_str(), L"http://s/p", R"(/[^"]+-v(\d+)\.(\d+)\.7z)",
                                             version, url);
        std::printf("data: URI page (30 KB), quadratic pattern: %s after %.3f s (version 1.%lld)\n",
                    ok ? "ok" : "error", seconds_since(start), static_cast<long long>(version.minor));
    }

    const std::string run_of_a(1 << 20, 'a');
    std::string long_lines;
    while (long_lines.size() < (1u << 20)) long_lines += "<td>some cell text, no link here</td>\n";
    const struct {
        const char* pattern;
        const std::string* text;
    } hostile[] = {
        {"(.|\\n)*x", &long_lines}, {"(a*)*b", &run_of_a}, {"(a|aa)*c", &run_of_a}, {"(?=(a*))\\1b", &run_of_a},
        {"(?:(?=(a*))\\1)*b", &run_of_a},
    };
    for (const auto& h : hostile) {
        tarvine::PluginVersion version;
        std::wstring url;
        const auto start = Clock::now();
        const bool ok = tarvine::scrape_page(context, h.text->c_str(), L"http://s/p", h.pattern, version, url);
        std::printf("hostile %-16s on 1 MB: %s after %.3f s\n", h.pattern, ok ? "no error" : "error", seconds_since(start));
    }
    return 0;
}
