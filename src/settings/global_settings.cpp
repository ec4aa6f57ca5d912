#include "settings/global_settings.h"

#include <algorithm>

#include "platform/utf8.h"
#include "settings/host_settings.h"
#include "settings/proxy_password.h"

namespace tarvine {

GlobalSettings& global_settings() {
    static GlobalSettings settings;
    return settings;
}

void load_global_settings() {
    GlobalSettings& g = global_settings();
    HostSettings settings;
    const std::size_t root = HostSettings::root;
    g.chkperiod = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(settings.get_number(root, L"chkperiod", g.chkperiod)));
    g.last_chk = settings.get_number(root, L"last_chk", g.last_chk);
    g.use_proxy = settings.get_bool(root, L"use_proxy", g.use_proxy);
    g.proxy_use_ntlm = settings.get_bool(root, L"proxy_use_ntlm", g.proxy_use_ntlm);
    g.proxy_server = settings.get_string(root, L"proxy_server", g.proxy_server);
    g.proxy_user = settings.get_string(root, L"proxy_user", g.proxy_user);
    // The host converts on reading: asked for binary data, a stored string gives its
    // UTF-8 bytes, so a value that does not unprotect may still be a password written
    // in clear (by hand, or by an older build). It is one when its text is printable and
    // reads back as exactly those bytes; a protected value never is (it holds NUL and
    // control bytes, or bytes that are not UTF-8). Taken as
    // it is; the next save stores it protected.
    if (const auto sealed = settings.get_data(root, L"proxy_passw")) {
        if (auto password = unprotect_password(*sealed)) {
            g.proxy_passw = std::move(*password);
        } else {
            const std::wstring text = settings.get_string(root, L"proxy_passw", L"");
            const std::string bytes = platform::to_utf8(text);
            const bool printable =
                std::none_of(text.begin(), text.end(), [](wchar_t c) { return c < L' ' || c == 0x7F; });
            if (!sealed->empty() && printable && std::string(sealed->begin(), sealed->end()) == bytes)
                g.proxy_passw = text;
        }
    } else {
        g.proxy_passw = settings.get_string(root, L"proxy_passw", g.proxy_passw);
    }
}

bool save_last_check(HostSettings& settings) {
    return settings.set_number(HostSettings::root, L"last_chk", global_settings().last_chk);
}

void save_global_settings() {
    const GlobalSettings& g = global_settings();
    HostSettings settings;
    const std::size_t root = HostSettings::root;
    settings.set_number(root, L"chkperiod", g.chkperiod);
    save_last_check(settings);
    settings.set_bool(root, L"use_proxy", g.use_proxy);
    settings.set_bool(root, L"proxy_use_ntlm", g.proxy_use_ntlm);
    settings.set_string(root, L"proxy_server", g.proxy_server);
    settings.set_string(root, L"proxy_user", g.proxy_user);
    // When the password cannot be protected, empty data replaces whatever was stored,
    // so that no clear text is left behind.
    settings.set_data(root, L"proxy_passw", protect_password(g.proxy_passw).value_or(std::vector<std::uint8_t>{}));
}

}  // namespace tarvine
