/*
 * Reads versions from download pages. check_page fetches a page, adds a zero terminator and hands
 * it to scrape_page. scrape_page compiles the pattern and collects every match on the page. It
 * then searches each match again to read capture groups 1 to 4 as the version, keeping the newest
 * and resolving its matched text against the page's address. A failed fetch or regular-expression
 * step returns false with the reason in the context.
 */
#include "sources/page_scraper.h"

#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "net/url.h"
#include "shell/error_text.h"
#include "shell/text.h"
#include "sources/number_text.h"
#include "sources/regex_engine.h"
#include "sources/version_numbers.h"

namespace tarvine {

namespace {

bool regex_error(CheckContext& context, const std::string& pattern) {
    // The pattern is cut at its first zero byte, as in the compile call, so the message shows
    // exactly what the engine was given.
    const std::string_view cut(pattern.c_str());  // the pattern ends at its first zero byte
    set_error_detail(context, L"Regular expression error", ansi_to_wide(cut), 0);
    return false;
}

std::int64_t group_number(const std::optional<std::string_view>& group) {
    // An unmatched group counts as 0. With the host pattern, "Far30b5000.x86.1.7z" gives the
    // version 3, 0, 0, 5000.
    return group ? read_long32(*group) : 0;
}

}  // namespace

std::wstring host_download_page(const SourceAddresses& addresses) {
    return addresses.host_page;
}

const char* host_build_pattern(bool nightly) {
    return nightly ? R"(nightly/Far(\d)(\d)(\d)?b(\d+)\.x\d\d\.\d+\.7z)"
                   : R"(files/Far(\d)(\d)(\d)?b(\d+)\.x\d\d\.\d+\.7z)";
}

bool check_page(CheckContext& context, const std::wstring& page_url, const std::string& pattern,
                PluginVersion& version, std::wstring& url) {
    std::vector<char> body;
    if (!context.client.fetch(page_url, body)) return pass_error(context, context.client);
    body.push_back('\0');
    return scrape_page(context, body.data(), page_url, pattern, version, url);
}

bool scrape_page(CheckContext& context, const char* text, const std::wstring& page_url, const std::string& pattern,
                 PluginVersion& version, std::wstring& url) {
    version = PluginVersion{};

    ByteRegex expression;
    if (!expression.compile(std::string_view(pattern.c_str()))) return regex_error(context, pattern);

    // The whole page is searched once for every match before any version is read.
    const std::string_view subject(text, std::strlen(text));
    // One budget, sized for the whole page, serves find_all and every later search, so all of them
    // share its step count and deadline; when it runs out, the search fails and a
    // regular-expression error is reported.
    RegexWork work = RegexWork::for_text(subject.size());
    std::vector<std::string_view> matches;
    if (!expression.find_all(subject, work, matches)) return regex_error(context, pattern);

    for (const std::string_view match : matches) {
        // The version comes from a second search on the matched text alone.
        bool found = false;
        std::array<std::optional<std::string_view>, 4> groups;
        // The groups point into the matched text, which itself points into `text`, so they stay
        // valid while the page body does.
        if (!expression.search(match, work, found, groups)) return regex_error(context, pattern);
        if (!found) continue;
        const PluginVersion candidate{group_number(groups[0]), group_number(groups[1]), group_number(groups[2]),
                                      group_number(groups[3])};
        // Among equal versions the first in page order stays.
        if (is_newer(candidate, version)) {
            version = candidate;
            // The matched text may be relative; resolve_url makes it absolute against the page it
            // came from.
            url = resolve_url(page_url, ansi_to_wide(match));
        }
    }
    return true;
}

}  // namespace tarvine
