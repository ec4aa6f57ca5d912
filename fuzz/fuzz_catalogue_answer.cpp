// The catalogue service's answer, as the check hands it over: the body, zero-terminated.
#include <vector>

#include "fuzz_input.h"
#include "net/http_client.h"
#include "sources/catalogue_client.h"

// The added zero ends the body as a C string even when the input holds no zero byte, so the parser
// never reads past the copy.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> body(data, data + size);
    body.push_back('\0');
    tarvine::PluginEntry entry(GUID{});
    tarvine::HttpClient client;
    tarvine::CheckContext context(entry, client, {L"http://catalogue.test", L"http://site.test"});
    tarvine::PluginVersion version;
    std::wstring url;
    // A rejected answer must explain itself; an accepted address must sit under the catalogue base
    // given to the context.
    if (!tarvine::parse_catalogue_answer(context, body.data(), version, url))
        FUZZ_EXPECT(!context.error_text.empty());
    else if (!url.empty())
        FUZZ_EXPECT(url.starts_with(L"http://catalogue.test/download.php?fid="));
    return 0;
}
