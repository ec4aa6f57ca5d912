// The client against real loopback servers: status handling, bodies, redirects, the
// request it sends, and the failure of each step.
#include <gtest/gtest.h>

#include "net/http_client.h"
#include "support/net/fetch_helpers.h"
#include "support/net/free_port.h"
#include "support/net/raw_server.h"
#include "support/net/web_server.h"

namespace {

using tarvine::HttpClient;
using testnet::failed_with;
using testnet::text_of;
using testnet::WebServer;
using testnet::wide;

class HttpClientServed : public testing::Test {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "no loopback test server in this build";
    }
    WebServer server;
};

// The cases are an empty text, no scheme, an empty host, and an empty host with a port. All of
// them fail with the same text before any connection is made.
TEST(HttpClient, InvalidUrlsFailBeforeAnyRequest) {
    for (const wchar_t* url : {L"", L"127.0.0.1/x", L"http:///x", L"http://:80/"}) {
        HttpClient client;
        std::vector<char> body{'x'};
        EXPECT_FALSE(client.fetch(url, body)) << testing::PrintToString(std::wstring(url));
        EXPECT_EQ(client.error_text, L"Invalid URL");
    }
}

// Only status 200 with a non-empty body counts as success: 204, 206, 299 and the 3xx codes that
// WinHTTP does not follow fail too. The text gives the code, with a phrase after it for some
// codes.
TEST_F(HttpClientServed, OnlyA200WithABodySucceeds) {
    const struct {
        const char* path;
        const wchar_t* error_text;
    } cases[] = {
        {"/status/404", L"Bad response (404 Object not found)"},
        {"/status/204", L"Bad response (204)"},
        {"/status/206", L"Bad response (206)"},
        {"/status/299", L"Bad response (299)"},
        {"/status/500", L"Bad response (500 Internal server error)"},
        {"/status/401", L"Bad response (401 Access denied)"},
        {"/empty", L"Empty response from server"},
        // Not a redirect WinHTTP follows: the answer itself is the response.
        {"/redirect/300?to=/bytes/3", L"Bad response (300 Server couldn't decide what to return)"},
        {"/redirect/305?to=/bytes/3", L"Bad response (305 Redirection to proxy, location header specifies proxy to use)"},
    };
    // A fresh client for each case keeps one case's cache entries and error text away from the
    // next.
    for (const auto& c : cases) {
        HttpClient client;
        std::vector<char> body;
        EXPECT_FALSE(client.fetch(server.url(c.path), body)) << c.path;
        EXPECT_EQ(client.error_text, c.error_text) << c.path;
    }
}

TEST_F(HttpClientServed, BodiesArriveWholeWhateverThePieces) {
    // A single byte, exactly 64 KiB, and a large odd size, each sent once with a length and once
    // chunked. A successful fetch on a fresh client leaves error_text empty.
    for (const std::size_t size : {std::size_t{1}, std::size_t{65536}, std::size_t{3000001}}) {
        for (const std::string route : {"/bytes/", "/chunked/"}) {
            HttpClient client;
            std::vector<char> body;
            ASSERT_TRUE(client.fetch(server.url(route + std::to_string(size)), body)) << route << size;
            EXPECT_TRUE(body == testnet::expected_pattern(size)) << route << size;
            EXPECT_EQ(client.error_text, L"");
        }
    }
}

TEST_F(HttpClientServed, BodyBeyondTheLimitFailsInsteadOfExhaustingMemory) {
    HttpClient client;
    // The limit is inclusive: 3000001 bytes fail at the read step on both routes, while exactly
    // 100000 bytes pass on the same client after that failure.
    client.max_body_size = 100000;
    std::vector<char> body;
    for (const std::string route : {"/bytes/", "/chunked/"}) {
        EXPECT_FALSE(client.fetch(server.url(route + "3000001"), body)) << route;
        EXPECT_EQ(client.error_text.rfind(L"WinHttpReadData failed\n[0x00000008]", 0), 0u)
            << testing::PrintToString(client.error_text);
        EXPECT_TRUE(client.fetch(server.url(route + "100000"), body)) << route;
        EXPECT_EQ(body.size(), 100000u);
    }
}

// The server holds back its answer for a while; the fetch waits for it instead of timing out.
TEST_F(HttpClientServed, SlowAnswerIsAwaited) {
    HttpClient client;
    std::vector<char> body;
    ASSERT_TRUE(client.fetch(server.url("/slow/1500"), body)) << testing::PrintToString(client.error_text);
    EXPECT_EQ(text_of(body), "slow");
}

// Covers each redirect status WinHTTP follows, a relative target, an absolute target on a second
// server, and a chain of ten hops. The second server must see exactly one request.
TEST_F(HttpClientServed, RedirectsAreFollowedToTheFinalAnswer) {
    WebServer other;
    ASSERT_TRUE(other.start());
    const std::string elsewhere = "http://127.0.0.1:" + std::to_string(other.port()) + "/bytes/7";
    const std::string cases[] = {
        "/redirect/301?to=/bytes/7", "/redirect/302?to=/bytes/7", "/redirect/303?to=/bytes/7",
        "/redirect/307?to=/bytes/7", "/redirect/308?to=/bytes/7", "/redirect/302?to=../bytes/7",
        "/redirect/302?to=" + elsewhere, "/chain/10",
    };
    for (const std::string& path : cases) {
        HttpClient client;
        std::vector<char> body;
        ASSERT_TRUE(client.fetch(server.url(path), body)) << path << testing::PrintToString(client.error_text);
        if (path == "/chain/10")
            EXPECT_EQ(text_of(body), "end of chain");
        else
            EXPECT_TRUE(body == testnet::expected_pattern(7)) << path;
    }
    EXPECT_EQ(other.count("/bytes/7"), 1);
}

// An eleventh hop fails at the receive step, and the last link, /chain/0, is never requested.
TEST_F(HttpClientServed, EndlessRedirectsStopAfterTen) {
    HttpClient client;
    std::vector<char> body;
    EXPECT_FALSE(client.fetch(server.url("/chain/11"), body));
    EXPECT_TRUE(failed_with(client.error_text, L"WinHttpReceiveResponse failed", L"[0x00002F7C]"))
        << testing::PrintToString(client.error_text);
    EXPECT_EQ(server.count("/chain/0"), 0);
}

// The /headers route echoes the request headers in its body: the client sends its own User-Agent,
// an explicit zero length, and no Accept header.
TEST_F(HttpClientServed, RequestCarriesTheUserAgentAndAnEmptyLength) {
    HttpClient client;
    std::vector<char> body;
    ASSERT_TRUE(client.fetch(server.url("/headers"), body));
    const std::string headers = text_of(body);
    EXPECT_NE(headers.find("User-Agent: FarTarvine\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Content-Length: 0\n"), std::string::npos) << headers;
    EXPECT_EQ(headers.find("Accept:"), std::string::npos) << headers;
}

// Characters such as space, <, >, ", #, braces, |, ^, backquote, brackets and backslash are
// percent-escaped in both the path and the query. ~ ! $ & ' ( ) * + , ; = : @ are kept, '%' is
// left alone so %41 and %20 go through unchanged, and é is sent as its UTF-8 bytes %C3%A9.
TEST_F(HttpClientServed, UnsafeCharactersOfTheObjectNameAreEscapedButNotPercent) {
    HttpClient client;
    std::vector<char> body;
    const std::wstring object = L"/echo/a b<c>\"d%41e#f{g}|^`[h]\\i~!$&'()*+,;=:@.txt?q= x<y>\"%20/z\u00e9";
    const std::string expected =
        "/echo/a%20b%3Cc%3E%22d%41e%23f%7Bg%7D%7C%5E%60%5Bh%5D%5Ci~!$&'()*+,;=:@.txt?q=%20x%3Cy%3E%22%20/z%C3%A9";
    ASSERT_TRUE(client.fetch(server.url("") + object, body)) << testing::PrintToString(client.error_text);
    EXPECT_EQ(server.count(expected), 1) << testing::PrintToString(server.targets());
}

// ftp, an upper-case HTTP, an empty scheme and gopher are all requested as plain HTTP on the port
// given in the URL.
TEST_F(HttpClientServed, AnySchemeButHttpsIsPlainHttp) {
    const std::string rest = "127.0.0.1:" + std::to_string(server.port()) + "/bytes/4";
    for (const std::string scheme : {"ftp", "HTTP", "", "gopher"}) {
        HttpClient client;
        std::vector<char> body;
        ASSERT_TRUE(client.fetch(wide(scheme + "://" + rest), body)) << scheme;
        EXPECT_TRUE(body == testnet::expected_pattern(4));
    }
}

// Without a port an ftp URL goes to port 80, the HTTP default, so the test needs that port free on
// loopback and skips otherwise.
TEST(HttpClient, FtpWithoutPortIsRequestedOnPort80) {
    WebServer server;
    if (!server.start(80)) GTEST_SKIP() << "port 80 is not free here";
    HttpClient client;
    std::vector<char> body;
    ASSERT_TRUE(client.fetch(L"ftp://127.0.0.1/bytes/2", body)) << testing::PrintToString(client.error_text);
    EXPECT_EQ(server.count("/bytes/2"), 1);
}

// A port that nothing listens on; 0 means no loopback socket could be had. The failure shows up at
// the send step.
TEST(HttpClient, ClosedPortFailsToSend) {
    const std::uint16_t port = testnet::free_loopback_port();
    if (port == 0) GTEST_SKIP() << "no loopback sockets in this build";
    HttpClient client;
    std::vector<char> body;
    EXPECT_FALSE(client.fetch(wide("http://127.0.0.1:" + std::to_string(port) + "/x"), body));
    EXPECT_TRUE(failed_with(client.error_text, L"WinHttpSendRequest failed", L"[0x00002EFD]"))
        << testing::PrintToString(client.error_text);
}

// Each raw reply is paired with the step that must report it. No reply, or no status line, fails
// at receive. A length of 100 with only five bytes sent fails when more data is asked for. Status
// codes longer than three digits also fail at receive.
TEST(HttpClient, BrokenAnswersFailAtTheStepThatSeesThem) {
    const struct {
        const char* reply;
        const wchar_t* step;
        const wchar_t* code;
    } cases[] = {
        {"", L"WinHttpReceiveResponse failed", L"[0x00002F78]"},
        {"garbage\r\n\r\n", L"WinHttpReceiveResponse failed", L"[0x00002F78]"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", L"WinHttpQueryDataAvailable failed", L"[0x00002EFE]"},
        // A status must be three digits; a longer one does not overflow into some code.
        {"HTTP/ 99999999999999999990\r\n\r\nx", L"WinHttpReceiveResponse failed", L"[0x00002F78]"},
        {"HTTP/1.1 99999999999999999999200 OK\r\nContent-Length: 1\r\n\r\nx", L"WinHttpReceiveResponse failed", L"[0x00002F78]"},
        {"HTTP/1.1 2000 OK\r\nContent-Length: 1\r\n\r\nx", L"WinHttpReceiveResponse failed", L"[0x00002F78]"},
    };
    for (const auto& c : cases) {
        // A new raw server for each case writes exactly c.reply to the connection.
        testnet::RawServer server(c.reply);
        if (!server.start()) GTEST_SKIP() << "no loopback test server in this build";
        HttpClient client;
        std::vector<char> body;
        EXPECT_FALSE(client.fetch(server.url("/x"), body));
        EXPECT_TRUE(failed_with(client.error_text, c.step, c.code))
            << testing::PrintToString(std::string(c.reply)) << testing::PrintToString(client.error_text);
    }
}

// The client gives up on a redirect whose body never ends, instead of reading it forever.
TEST(HttpClient, RedirectBodyIsDrainedOnlyUpToALimit) {
    // A redirect whose body never ends: dropping it without end would never finish.
    testnet::RawServer server("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nConnection: close\r\n\r\n",
                              std::string(64 * 1024, 'r'));
    if (!server.start()) GTEST_SKIP() << "no loopback test server in this build";
    HttpClient client;
    std::vector<char> body;
    EXPECT_FALSE(client.fetch(server.url("/x"), body));
    EXPECT_TRUE(failed_with(client.error_text, L"WinHttpReceiveResponse failed", L"[0x00002FAA]"))
        << testing::PrintToString(client.error_text);
    // 16u << 20 is 16,777,216 bytes, so the client stopped reading while the server had sent less
    // than 16 MiB.
    EXPECT_LT(server.bytes_sent(), 16u << 20);
}

// The same client, after a 404, fetches another URL successfully.
TEST_F(HttpClientServed, ClientIsReusableAfterAFailure) {
    HttpClient client;
    std::vector<char> body;
    EXPECT_FALSE(client.fetch(server.url("/status/404"), body));
    ASSERT_TRUE(client.fetch(server.url("/bytes/9"), body));
    EXPECT_TRUE(body == testnet::expected_pattern(9));
    // error_text keeps the last failure: a success does not clear it.
    EXPECT_EQ(client.error_text, L"Bad response (404 Object not found)");  // a success does not clear it
}

}  // namespace
