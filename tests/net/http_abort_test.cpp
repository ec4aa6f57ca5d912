// The client's cancel and progress hooks against real loopback servers: an abort from
// another thread ends a request that a server keeps alive by trickling bytes, and
// every later request of the clients that share the signal; the progress callback
// sees the body arrive and can end the fetch itself.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "net/abort_signal.h"
#include "net/http_client.h"
#include "support/net/fetch_helpers.h"
#include "support/net/trickle_server.h"
#include "support/net/web_server.h"

namespace {

using tarvine::AbortSignal;
using tarvine::HttpClient;
using clock_type = std::chrono::steady_clock;

// The rest of each error text is matched against this code, so a cancelled request can be told
// apart from a failed one whatever step it stopped at.
constexpr const wchar_t* cancelled_code = L"[0x00002EF1]";  // ERROR_WINHTTP_OPERATION_CANCELLED

TEST(HttpAbort, EndsRequestsInFlightAndEveryLaterOne) {
    // The argument is the pause between trickled bytes; the check below that each fetch ends
    // within 5 s of the abort relies on it being 20 s, since nothing but the abort can end a read
    // sooner.
    testnet::TrickleServer trickle(std::chrono::seconds(20));
    if (!trickle.start()) GTEST_SKIP() << "no loopback test server in this build";
    // Held by a shared_ptr so both clients hold the same signal: one abort() reaches every request
    // they have in flight or start later.
    const auto signal = std::make_shared<AbortSignal>();

    // Two clients on two threads, both waiting for bodies that come a byte at a time.
    struct Fetch {
        HttpClient client;
        bool ok = true;
        clock_type::time_point ended;
    };
    // Each Fetch sits behind a unique_ptr so its address stays fixed while the vector grows; the
    // threads hold references to it from the moment they start.
    std::vector<std::unique_ptr<Fetch>> fetches;
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        fetches.push_back(std::make_unique<Fetch>());
        Fetch& fetch = *fetches.back();
        fetch.client.abort_signal = signal;
        // The URL is built here on the main thread and moved into the lambda, while the Fetch is
        // taken by reference so the results can be read after join().
        threads.emplace_back([&fetch, url = trickle.url("/" + std::to_string(i))] {
            std::vector<char> body;
            fetch.ok = fetch.client.fetch(url, body);
            fetch.ended = clock_type::now();
        });
    }
    // Polls every 20 ms, for at most 60 s, until the server has answered both requests; if the
    // deadline passes instead, the ASSERT after the joins fails.
    const auto deadline = clock_type::now() + std::chrono::seconds(60);
    while (trickle.answered() < 2 && clock_type::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A short pause after both answers, so the abort comes while the reads are already waiting on
    // the body.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Taken before abort(), so the measured delay covers the whole path from the signal to the end
    // of each fetch.
    const auto aborted = clock_type::now();
    signal->abort();
    for (std::thread& thread : threads) thread.join();

    ASSERT_EQ(trickle.answered(), 2);
    for (const auto& fetch : fetches) {
        EXPECT_FALSE(fetch->ok);
        EXPECT_NE(fetch->client.error_text.find(cancelled_code), std::wstring::npos)
            << testing::PrintToString(fetch->client.error_text);
        // The server sends its next byte only after 20 s.
        EXPECT_LT(fetch->ended - aborted, std::chrono::seconds(5));
    }

    // Later requests end before they are sent.
    std::vector<char> body;
    // The signal stays aborted, so a fresh fetch on the same client ends before anything is sent:
    // the error text starts with the send step, and the server's answer count stays at 2.
    EXPECT_FALSE(fetches[0]->client.fetch(trickle.url("/later"), body));
    // rfind with position 0 is a starts-with test: it returns 0 only when the text begins with the
    // step name followed by the code.
    EXPECT_EQ(fetches[0]->client.error_text.rfind(L"WinHttpSendRequest failed\n" + std::wstring(cancelled_code), 0), 0u)
        << testing::PrintToString(fetches[0]->client.error_text);
    EXPECT_EQ(trickle.answered(), 2);
}

class HttpProgress : public testing::Test {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "no loopback test server in this build";
    }
    testnet::WebServer server;
};

TEST_F(HttpProgress, SeesTheBodyArriveWithTheLengthWhenTheServerGivesIt) {
    // The body needs more than one progress call: one with 0 bytes received and one with the full
    // size, so at least two calls are expected.
    constexpr std::size_t size = 3000001;
    const struct {
        const char* route;
        std::optional<std::uint64_t> total;
    } cases[] = {{"/bytes/", size}, {"/chunked/", std::nullopt}};
    for (const auto& c : cases) {
        HttpClient client;
        std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> calls;
        // Returning true lets the fetch go on; each call is recorded as a pair of bytes received
        // and total.
        client.progress = [&](std::uint64_t received, std::optional<std::uint64_t> total) {
            calls.emplace_back(received, total);
            return true;
        };
        std::vector<char> body;
        ASSERT_TRUE(client.fetch(server.url(c.route + std::to_string(size)), body)) << c.route;
        EXPECT_TRUE(body == testnet::expected_pattern(size)) << c.route;
        ASSERT_GE(calls.size(), 2u) << c.route;
        EXPECT_EQ(calls.front().first, 0u) << c.route;
        EXPECT_EQ(calls.back().first, size) << c.route;
        // Each call must report more bytes than the one before it, so no call repeats a count.
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].second, c.total) << c.route;
            if (i > 0) {
                EXPECT_GT(calls[i].first, calls[i - 1].first) << c.route;
            }
        }
    }
}

TEST_F(HttpProgress, ReturningFalseEndsTheFetchAndKeepsNothing) {
    const std::wstring url = server.url("/bytes/3000001");
    HttpClient client;
    // Returns true only for the first call, made at 0 bytes received; the first call after data
    // has arrived returns false, and the fetch stops inside the read step.
    client.progress = [](std::uint64_t received, std::optional<std::uint64_t>) { return received == 0; };
    std::vector<char> body;
    EXPECT_FALSE(client.fetch(url, body));
    EXPECT_EQ(client.error_text.rfind(L"WinHttpReadData failed\n" + std::wstring(cancelled_code), 0), 0u)
        << testing::PrintToString(client.error_text);
    // With the callback removed the same URL is fetched in full; a server count of 2 shows that
    // the body cut short was not kept in the cache.
    client.progress = nullptr;
    EXPECT_TRUE(client.fetch(url, body));  // not cached: asked again
    EXPECT_EQ(server.count("/bytes/3000001"), 2);
}

}  // namespace
