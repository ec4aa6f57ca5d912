// Fetches through a real proxy (tinyproxy with Basic authentication).
#include <gtest/gtest.h>

#include "net/http_client.h"
#include "platform/http_transport.h"
#include "support/net/fetch_helpers.h"
#include "support/net/free_port.h"
#include "support/net/proxy_process.h"
#include "support/net/test_certificates.h"
#include "support/net/web_server.h"

namespace {

using tarvine::HttpClient;
using testnet::ScopedProxySettings;
using testnet::WebServer;
using testnet::wide;

// The proxy's refusal is the response: 407, or 401 as tinyproxy answers a failed Basic
// authentication.
bool refused_by_proxy(const std::wstring& error_text) {
    return error_text == L"Bad response (407 Proxy authentication required)" ||
           error_text == L"Bad response (401 Access denied)";
}

class ThroughProxy : public testing::Test {
protected:
    void SetUp() override {
        if (!origin.start()) GTEST_SKIP() << "no loopback test server in this build";
        ASSERT_TRUE(proxy.start()) << proxy.diagnostics();
        proxy_name = wide("127.0.0.1:" + std::to_string(proxy.port()));
    }

    WebServer origin;
    testnet::ProxyProcess proxy{"tarvine", "s3cret-x"};
    std::wstring proxy_name;
    std::vector<char> body;
};

TEST_F(ThroughProxy, RightCredentialsPassForEveryFormOfTheProxyName) {
    const std::wstring names[] = {proxy_name, L"http://" + proxy_name, L"http=" + proxy_name,
                                  L"https=127.0.0.1:1 http=" + proxy_name};
    int fetched = 0;
    for (const std::wstring& name : names) {
        ScopedProxySettings settings(name, L"tarvine", L"s3cret-x");
        HttpClient client;
        ASSERT_TRUE(client.fetch(origin.url("/bytes/300000"), body))
            << testing::PrintToString(name) << testing::PrintToString(client.error_text);
        EXPECT_TRUE(body == testnet::expected_pattern(300000));
        EXPECT_EQ(origin.count("/bytes/300000"), ++fetched);
    }
}

TEST_F(ThroughProxy, WrongOrMissingCredentialsGetTheProxysRefusal) {
    for (const auto& [user, password] : {std::pair<std::wstring, std::wstring>{L"tarvine", L"wrong"},
                                         {L"someone", L"s3cret-x"},
                                         {L"", L""}}) {
        ScopedProxySettings settings(proxy_name, user, password);
        HttpClient client;
        EXPECT_FALSE(client.fetch(origin.url("/bytes/5"), body));
        EXPECT_TRUE(refused_by_proxy(client.error_text)) << testing::PrintToString(user)
                                                        << testing::PrintToString(client.error_text);
    }
    EXPECT_TRUE(origin.targets().empty());
}

TEST_F(ThroughProxy, SecureRequestsTunnelThroughIt) {
    const testnet::TestCertificates* certificates = testnet::test_certificates();
    if (!certificates) GTEST_SKIP() << "no test certificates in this build";
    ASSERT_TRUE(platform::http_trust_ca_file_for_tests(wide(certificates->ca_file)));
    WebServer secure(WebServer::Kind::https, certificates->server_cert, certificates->server_key);
    ASSERT_TRUE(secure.start());
    {
        ScopedProxySettings settings(proxy_name, L"tarvine", L"s3cret-x");
        HttpClient client;
        ASSERT_TRUE(client.fetch(secure.url("/bytes/1234"), body)) << testing::PrintToString(client.error_text);
        EXPECT_TRUE(body == testnet::expected_pattern(1234));
    }
    {
        ScopedProxySettings settings(proxy_name, L"tarvine", L"wrong");
        HttpClient client;
        EXPECT_FALSE(client.fetch(secure.url("/bytes/99"), body));
        EXPECT_TRUE(refused_by_proxy(client.error_text)) << testing::PrintToString(client.error_text);
    }
    EXPECT_EQ(secure.count("/bytes/99"), 0);
}

TEST_F(ThroughProxy, ProxyThatIsNotThereFailsToSend) {
    proxy.stop();
    ScopedProxySettings settings(proxy_name, L"tarvine", L"s3cret-x");
    HttpClient client;
    EXPECT_FALSE(client.fetch(origin.url("/bytes/5"), body));
    EXPECT_TRUE(testnet::failed_with(client.error_text, L"WinHttpSendRequest failed", L"[0x00002EFD]"))
        << testing::PrintToString(client.error_text);
}

}  // namespace
