// Secure requests: certificates checked, and redirects from https to plain http
// refused, because an archive fetched that way could be replaced on the way.
#include <gtest/gtest.h>

#include "net/http_client.h"
#include "platform/http_transport.h"
#include "support/net/fetch_helpers.h"
#include "support/net/test_certificates.h"
#include "support/net/web_server.h"

namespace {

using tarvine::HttpClient;
using testnet::failed_with;
using testnet::WebServer;

class Https : public testing::Test {
protected:
    void SetUp() override {
        certificates = testnet::test_certificates();
        if (!certificates) GTEST_SKIP() << "no test certificates in this build (openssl missing?)";
        ASSERT_TRUE(platform::http_trust_ca_file_for_tests(testnet::wide(certificates->ca_file)));
        secure = std::make_unique<WebServer>(WebServer::Kind::https, certificates->server_cert,
                                             certificates->server_key);
        ASSERT_TRUE(secure->start());
        ASSERT_TRUE(plain.start());
    }

    std::string plain_url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(plain.port()) + path;
    }
    std::string secure_url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(secure->port()) + path;
    }

    const testnet::TestCertificates* certificates = nullptr;
    std::unique_ptr<WebServer> secure;
    WebServer plain;
    HttpClient client;
    std::vector<char> body;
};

TEST_F(Https, TrustedCertificateGivesTheBody) {
    ASSERT_TRUE(client.fetch(secure->url("/chunked/200000"), body)) << testing::PrintToString(client.error_text);
    EXPECT_TRUE(body == testnet::expected_pattern(200000));
}

TEST_F(Https, CertificatesThatDoNotCheckOutFailToSend) {
    const std::pair<std::string, std::string> refused[] = {
        {certificates->self_signed_cert, certificates->self_signed_key},  // nobody trusted signed it
        {certificates->other_name_cert, certificates->other_name_key},    // signed, for another name
    };
    for (const auto& [cert, key] : refused) {
        WebServer server(WebServer::Kind::https, cert, key);
        ASSERT_TRUE(server.start());
        HttpClient fresh;
        EXPECT_FALSE(fresh.fetch(server.url("/bytes/5"), body)) << cert;
        EXPECT_TRUE(failed_with(fresh.error_text, L"WinHttpSendRequest failed", L"[0x00002F8F]"))
            << cert << testing::PrintToString(fresh.error_text);
        EXPECT_TRUE(server.targets().empty());
    }
}

TEST_F(Https, RedirectFromHttpsToPlainHttpIsRefused) {
    const std::string via_secure = "/redirect/302?to=" + plain_url("/bytes/5");
    EXPECT_FALSE(client.fetch(secure->url(via_secure), body));
    EXPECT_TRUE(failed_with(client.error_text, L"WinHttpReceiveResponse failed", L"[0x00002F7C]"))
        << testing::PrintToString(client.error_text);

    // Also when the https hop is itself the target of a redirect.
    const std::string round_trip =
        "/redirect/301?to=" + testnet::query_value(secure_url("/redirect/307?to=" + plain_url("/bytes/5")));
    EXPECT_FALSE(client.fetch(plain.url(round_trip), body));
    EXPECT_TRUE(failed_with(client.error_text, L"WinHttpReceiveResponse failed", L"[0x00002F7C]"))
        << testing::PrintToString(client.error_text);
    EXPECT_EQ(plain.count("/bytes/5"), 0);
}

TEST_F(Https, OtherRedirectsAcrossSchemesAreFollowed) {
    WebServer other(WebServer::Kind::https, certificates->server_cert, certificates->server_key);
    ASSERT_TRUE(other.start());
    const std::string secure_to_secure =
        "/redirect/302?to=https://127.0.0.1:" + std::to_string(other.port()) + "/bytes/6";
    ASSERT_TRUE(client.fetch(secure->url(secure_to_secure), body)) << testing::PrintToString(client.error_text);
    EXPECT_TRUE(body == testnet::expected_pattern(6));

    ASSERT_TRUE(client.fetch(plain.url("/redirect/301?to=" + secure_url("/bytes/8")), body))
        << testing::PrintToString(client.error_text);
    EXPECT_TRUE(body == testnet::expected_pattern(8));
}

}  // namespace
