#include <gtest/gtest.h>

#include "net/http_client.h"

namespace {

TEST(StatusText, NumberWithTheTextOfItsRowOrAlone) {
    const struct {
        std::uint32_t code;
        const wchar_t* expected;
    } cases[] = {
        {404, L"404 Object not found"},
        {300, L"300 Server couldn't decide what to return"},
        {305, L"305 Redirection to proxy, location header specifies proxy to use"},
        {307, L"307 HTTP/1.1: keep same verb"},
        {407, L"407 Proxy authentication required"},
        {449, L"449 Retry after doing the appropriate action"},
        {505, L"505 HTTP version not supported"},
        {200, L"200"},
        {204, L"204"},
        {299, L"299"},
        {306, L"306"},
        {308, L"308"},
        {416, L"416"},
        {448, L"448"},
        {506, L"506"},
        {0, L"0"},
        {4294967295u, L"4294967295"},
    };
    for (const auto& c : cases) EXPECT_EQ(tarvine::HttpClient::status_text(c.code), c.expected) << c.code;
}

}  // namespace
