// Fetches through a real proxy that asks for NTLM (squid with its fake NTLM helper, see
// support/net/ntlm_proxy_process.h), plain and through a CONNECT tunnel: the request
// reaches the server only after the three messages of the handshake, which carry the
// user name the settings hold; without a user name the proxy's refusal is the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "platform/http_transport.h"
#include "support/net/fetch_helpers.h"
#include "support/net/ntlm_messages.h"
#include "support/net/ntlm_proxy_process.h"
#include "support/net/test_certificates.h"
#include "support/net/web_server.h"

namespace {

using tarvine::HttpClient;
using testnet::ScopedProxySettings;
using testnet::WebServer;
using testnet::wide;

// The messages of the handshake, in order, by direction and NTLM type: ">1" negotiate
// from the client, "<2" the proxy's challenge, ">3" the client's answer, "<AF" accepted,
// "<NA" refused.
struct Handshake {
    std::vector<std::string> steps;
    std::vector<testnet::NtlmMessage> answers;  // the client's type 3 messages
};

Handshake read_handshake(const std::vector<std::string>& transcript) {
    Handshake h;
    for (const std::string& line : transcript) {
        if (line.size() < 5) continue;
        const std::string verb = line.substr(2, 2);
        if (verb == "YR" || verb == "KK" || verb == "TT") {
            const auto message = testnet::read_ntlm(line.substr(5));
            h.steps.push_back(line.substr(0, 1) + (message ? std::to_string(message->type) : "?"));
            if (message && message->type == 3) h.answers.push_back(*message);
        } else {
            h.steps.push_back(line.substr(0, 1) + verb);
        }
    }
    return h;
}

// The access log's status codes for requests whose line contains `what`.
std::vector<std::string> statuses(const std::vector<std::string>& log, const std::string& what) {
    std::vector<std::string> found;
    for (const std::string& line : log)
        if (line.find(what) != std::string::npos) found.push_back(line.substr(line.rfind(' ') + 1));
    return found;
}

class ThroughNtlmProxy : public testing::Test {
protected:
    void SetUp() override {
        if (!origin.start()) GTEST_SKIP() << "no loopback test server in this build";
        ASSERT_TRUE(proxy.start()) << proxy.diagnostics();
        proxy_name = wide("127.0.0.1:" + std::to_string(proxy.port()));
    }

    WebServer origin;
    testnet::NtlmProxyProcess proxy;
    std::wstring proxy_name;
    std::vector<char> body;
};

// The user name as the settings hold it, with or without a domain before a backslash.
TEST_F(ThroughNtlmProxy, PlainRequestsPassAfterTheHandshakeWithTheSettingsUser) {
    struct Case {
        std::wstring user;
        std::string sent_user, sent_domain;
    };
    const Case cases[] = {{L"alice", "alice", ""}, {L"EXAMPLE\\carol", "carol", "EXAMPLE"}};
    int fetched = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent_user);
        const std::size_t handshake_before = read_handshake(proxy.handshake()).answers.size();
        const std::string target = "/bytes/" + std::to_string(1000 + fetched);
        {
            ScopedProxySettings settings(proxy_name, c.user, L"any password", true);
            HttpClient client;
            ASSERT_TRUE(client.fetch(origin.url(target), body)) << testing::PrintToString(client.error_text);
        }
        EXPECT_TRUE(body == testnet::expected_pattern(1000 + fetched));
        EXPECT_EQ(origin.count(target), 1);
        ++fetched;

        // The first request was refused with the challenge, the second let through.
        EXPECT_EQ(statuses(proxy.requests(2 * fetched), target), (std::vector<std::string>{"407", "200"}));
        const Handshake h = read_handshake(proxy.handshake());
        ASSERT_EQ(h.answers.size(), handshake_before + 1);
        EXPECT_EQ(h.answers.back().user, c.sent_user);
        EXPECT_EQ(h.answers.back().domain, c.sent_domain);
    }
    EXPECT_EQ(read_handshake(proxy.handshake()).steps,
              (std::vector<std::string>{">1", "<2", ">3", "<AF", ">1", "<2", ">3", "<AF"}));
}

TEST_F(ThroughNtlmProxy, SecureRequestsTunnelAfterTheHandshake) {
    const testnet::TestCertificates* certificates = testnet::test_certificates();
    if (!certificates) GTEST_SKIP() << "no test certificates in this build";
    ASSERT_TRUE(platform::http_trust_ca_file_for_tests(wide(certificates->ca_file)));
    WebServer secure(WebServer::Kind::https, certificates->server_cert, certificates->server_key);
    ASSERT_TRUE(secure.start());
    {
        ScopedProxySettings settings(proxy_name, L"EXAMPLE\\dave", L"any password", true);
        HttpClient client;
        ASSERT_TRUE(client.fetch(secure.url("/bytes/4321"), body)) << testing::PrintToString(client.error_text);
    }
    EXPECT_TRUE(body == testnet::expected_pattern(4321));
    EXPECT_EQ(secure.count("/bytes/4321"), 1);

    const std::string tunnel = "CONNECT 127.0.0.1:" + std::to_string(secure.port());
    EXPECT_EQ(statuses(proxy.requests(2), tunnel), (std::vector<std::string>{"407", "200"}));
    const Handshake h = read_handshake(proxy.handshake());
    EXPECT_EQ(h.steps, (std::vector<std::string>{">1", "<2", ">3", "<AF"}));
    ASSERT_EQ(h.answers.size(), 1u);
    EXPECT_EQ(h.answers[0].user, "dave");
    EXPECT_EQ(h.answers[0].domain, "EXAMPLE");
}

// Without a user name the client can only log on anonymously, which the proxy refuses:
// the fetch fails with its 407, and nothing reaches the server, plain or tunnelled.
TEST_F(ThroughNtlmProxy, WithoutCredentialsTheProxyRefuses) {
    const testnet::TestCertificates* certificates = testnet::test_certificates();
    std::vector<std::wstring> urls = {origin.url("/bytes/5")};
    std::optional<WebServer> secure;
    if (certificates) {
        ASSERT_TRUE(platform::http_trust_ca_file_for_tests(wide(certificates->ca_file)));
        secure.emplace(WebServer::Kind::https, certificates->server_cert, certificates->server_key);
        ASSERT_TRUE(secure->start());
        urls.push_back(secure->url("/bytes/6"));
    }
    for (const std::wstring& url : urls) {
        ScopedProxySettings settings(proxy_name, L"", L"", true);
        HttpClient client;
        EXPECT_FALSE(client.fetch(url, body));
        EXPECT_EQ(client.error_text, L"Bad response (407 Proxy authentication required)")
            << testing::PrintToString(url);
    }
    EXPECT_TRUE(origin.targets().empty());
    if (secure) {
        EXPECT_TRUE(secure->targets().empty());
    }
    // Each time the client's anonymous answer to the challenge is refused.
    std::vector<std::string> expected_steps;
    for (std::size_t i = 0; i < urls.size(); ++i)
        expected_steps.insert(expected_steps.end(), {">1", "<2", ">3", "<NA"});
    EXPECT_EQ(read_handshake(proxy.handshake()).steps, expected_steps);
    const auto answered = statuses(proxy.requests(2 * urls.size()), " ");
    EXPECT_EQ(answered, std::vector<std::string>(2 * urls.size(), "407"));
}

}  // namespace
