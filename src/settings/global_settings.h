// How often the background check runs, when the last install run finished, and how
// the HTTP client reaches the network. One instance for the whole time the plug-in is
// loaded.
#pragma once

#include <cstdint>
#include <string>

namespace tarvine {

struct GlobalSettings {
    std::int32_t chkperiod = 1;  // 0 one day, 1 one week, 2 never
    std::int64_t last_chk = 0;   // local_time_seconds() of the last complete install run; 0 never
    bool use_proxy = false;
    bool proxy_use_ntlm = false;
    std::wstring proxy_server = L"proxy.example.invalid:8080";
    std::wstring proxy_user;
    std::wstring proxy_passw;  // in clear in memory only
};

GlobalSettings& global_settings();

class HostSettings;

// Overlays the stored values on the fields (a missing or refused key leaves its field
// as it is). Called once at start-up.
void load_global_settings();

// Writes every field; the password only in its protected form. Nothing is reported.
void save_global_settings();

// Writes "last_chk" from the field; whether the host accepted it.
bool save_last_check(HostSettings& settings);

}  // namespace tarvine
