// One scoped use of the plug-in's part of the host's settings store (the roaming
// root under the plug-in's GUID). Opened and closed within one operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "farapi/plugin_api.h"

namespace tarvine {

class HostSettings {
public:
    // Key handle of the root; subkey handles come from open_subkey / create_subkey.
    static constexpr std::size_t root = 0;

    // When the host refuses, the invalid handle is kept and every later request is
    // refused in turn, so the callers' defaults stay in force.
    HostSettings();
    ~HostSettings();  // always frees, also when opening failed
    HostSettings(const HostSettings&) = delete;
    HostSettings& operator=(const HostSettings&) = delete;

    // Reads give `fallback` when the request fails.
    std::wstring get_string(std::size_t key, const wchar_t* name, const std::wstring& fallback);
    bool get_bool(std::size_t key, const wchar_t* name, bool fallback);  // the lowest byte counts
    std::int64_t get_number(std::size_t key, const wchar_t* name, std::int64_t fallback);
    std::optional<std::vector<std::uint8_t>> get_data(std::size_t key, const wchar_t* name);

    // Writes say whether the host accepted the value.
    bool set_string(std::size_t key, const wchar_t* name, const std::wstring& text);
    bool set_bool(std::size_t key, const wchar_t* name, bool flag);
    bool set_number(std::size_t key, const wchar_t* name, std::int64_t value);
    bool set_data(std::size_t key, const wchar_t* name, const std::vector<std::uint8_t>& bytes);

    // 0 when the subkey does not exist / cannot be made.
    std::size_t open_subkey(std::size_t key, const wchar_t* name);
    std::size_t create_subkey(std::size_t key, const wchar_t* name);

private:
    std::intptr_t control(far::FAR_SETTINGS_CONTROL_COMMANDS command, void* param);
    bool get(far::FarSettingsItem& item);
    bool set(far::FarSettingsItem& item);

    HANDLE handle_;
};

}  // namespace tarvine
