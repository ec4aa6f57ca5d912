// URLs from pages, settings and redirects: parse_url, compose_url and resolve_url.
// Input: the base URL, a line feed, the reference (both UTF-8).
#include "fuzz_input.h"
#include "net/url.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [base_bytes, reference_bytes] = fuzz::split_line(fuzz::bytes_of(data, size));
    const std::wstring base = platform::from_utf8(base_bytes);
    const std::wstring reference = platform::from_utf8(reference_bytes);

    tarvine::UrlParts parts;
    if (tarvine::parse_url(base, parts)) {
        FUZZ_EXPECT(!parts.host.empty());
        FUZZ_EXPECT(!parts.path.empty() && parts.path.front() == L'/' && parts.path.back() == L'/');
        FUZZ_EXPECT(parts.query.empty() || parts.query.front() == L'?');
        // A composed URL reads back as the same URL.
        const std::wstring composed = tarvine::compose_url(parts);
        tarvine::UrlParts again;
        FUZZ_EXPECT(tarvine::parse_url(composed, again));
        FUZZ_EXPECT(tarvine::compose_url(again) == composed);
    }
    const std::wstring resolved = tarvine::resolve_url(base, reference);
    if (!resolved.empty() && reference.find(L"://") != std::wstring::npos) FUZZ_EXPECT(resolved == reference);
    return 0;
}
