// One SCTL_CREATE .. SCTL_FREE handle of the stand-in host's settings service.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stand_in_host.h"

namespace farhost {

struct StandInHost::SettingsSession {
    std::string owner;        // whose database: the GUID and the location
    KeyId root = 0;
    bool read_only = false;   // the host's own settings (all-zero GUID)
    std::map<std::pair<KeyId, std::wstring>, SettingValue> pending;  // committed at SCTL_FREE
    // What GET handed out stays valid until SCTL_FREE.
    std::vector<std::unique_ptr<std::wstring>> strings;
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> blobs;
};

}  // namespace farhost
