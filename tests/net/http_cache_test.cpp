// The response cache, checked by counting requests at the server.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/http_client.h"
#include "support/net/fetch_helpers.h"
#include "support/net/web_server.h"

namespace {

using tarvine::HttpClient;
using testnet::text_of;
using testnet::wide;

// One client serves every fetch in a test, so its cache lasts across them; the server counts the
// requests that actually reach it.
class HttpCache : public testing::Test {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "no loopback test server in this build";
    }
    testnet::WebServer server;
    HttpClient client;
    std::vector<char> body;
};

TEST_F(HttpCache, SameUrlTwiceMakesOneRequestAndLeavesTheErrorText) {
    ASSERT_TRUE(client.fetch(server.url("/bytes/10"), body));
    // A failure in between sets error_text; after the cache hit below, the text must still be this
    // one.
    EXPECT_FALSE(client.fetch(server.url("/status/404"), body));
    const std::wstring earlier_failure = client.error_text;

    // The pre-filled vector shows that a hit replaces the caller's contents rather than appending
    // to them.
    std::vector<char> again{'s', 't', 'a', 'l', 'e'};
    ASSERT_TRUE(client.fetch(server.url("/bytes/10"), again));
    EXPECT_TRUE(again == testnet::expected_pattern(10));
    EXPECT_EQ(server.count("/bytes/10"), 1);
    EXPECT_EQ(client.error_text, earlier_failure);
}

// A large body is held once: the caller and the cache share the same bytes, also
// with a caller that fetches it again.
TEST_F(HttpCache, TheCacheAndItsCallersShareOneBody) {
    const std::wstring url = server.url("/bytes/3000001");
    // HttpBody is used like a pointer: it tests true, has get(), and gives the bytes through ->;
    // equal get() values mean one shared buffer.
    tarvine::HttpBody first, second;
    ASSERT_TRUE(client.fetch(url, first));
    ASSERT_TRUE(client.fetch(url, second));
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    const std::vector<char> expected = testnet::expected_pattern(3000001);
    EXPECT_TRUE(std::equal(first->begin(), first->end(), expected.begin(), expected.end()));
    EXPECT_EQ(server.count("/bytes/3000001"), 1);
}

TEST_F(HttpCache, UrlsDifferingOnlyInCaseAreFetchedEach) {
    // The URL is put together by hand so that only the case of the scheme differs between the
    // fetches.
    const std::string rest = "127.0.0.1:" + std::to_string(server.port()) + "/same";
    ASSERT_TRUE(client.fetch(wide("http://" + rest), body));
    // The cache is keyed by the URL text, so an upper-case scheme misses it; the third fetch hits
    // the first entry, which gives a count of 2.
    ASSERT_TRUE(client.fetch(wide("HTTP://" + rest), body));  // the same resource, another text
    ASSERT_TRUE(client.fetch(wide("http://" + rest), body));
    EXPECT_EQ(server.count("/same"), 2);
}

TEST_F(HttpCache, FailuresAreNotCached) {
    // The route fails once with 500, then answers "recovered". The failure is not cached, so the
    // second fetch goes to the server and the third is served from the cache.
    EXPECT_FALSE(client.fetch(server.url("/flaky/a"), body));
    EXPECT_EQ(client.error_text, L"Bad response (500 Internal server error)");
    ASSERT_TRUE(client.fetch(server.url("/flaky/a"), body));
    EXPECT_EQ(text_of(body), "recovered");
    ASSERT_TRUE(client.fetch(server.url("/flaky/a"), body));
    EXPECT_EQ(server.count("/flaky/a"), 2);
}

// A second client starts with an empty cache, so the same URL reaches the server twice.
TEST_F(HttpCache, EachClientHasItsOwnCache) {
    HttpClient other;
    ASSERT_TRUE(client.fetch(server.url("/bytes/3"), body));
    ASSERT_TRUE(other.fetch(server.url("/bytes/3"), body));
    EXPECT_EQ(server.count("/bytes/3"), 2);
}

}  // namespace
