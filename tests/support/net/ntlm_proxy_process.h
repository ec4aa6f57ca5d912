// A real proxy that asks for NTLM: Debian's squid on a free loopback port, in the
// foreground with a private configuration, cache log, access log and pid file, its
// NTLM handshake run by squid's ntlm_fake_auth helper (which checks the messages'
// form and order and accepts any user) behind a tap that keeps the transcript and
// refuses anonymous logons. Started as a child process by the test, ended with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testnet {

class NtlmProxyProcess {
public:
    NtlmProxyProcess();
    ~NtlmProxyProcess();
    NtlmProxyProcess(const NtlmProxyProcess&) = delete;
    NtlmProxyProcess& operator=(const NtlmProxyProcess&) = delete;

    // False when squid or its helper is missing or squid does not listen within a
    // while (and always in the Windows build).
    bool start();
    void stop();
    std::uint16_t port() const;
    // What went wrong, for the test's message.
    std::string diagnostics() const;

    // The helper's transcript so far: "> " lines from squid ("YR <negotiate>",
    // "KK <authenticate>"), "< " lines from the helper ("TT <challenge>", "AF ...",
    // "NA ...").
    std::vector<std::string> handshake() const;
    // The access log so far, one "METHOD URL STATUS" line per request squid answered,
    // waiting up to a few seconds until it holds at least `at_least` lines.
    std::vector<std::string> requests(std::size_t at_least) const;

    struct State;  // the server's own

private:
    std::unique_ptr<State> state_;
};

}  // namespace testnet
