/*
 * Wraps the host's settings control for the plug-in's roaming settings. The constructor asks the
 * host for a settings handle, and the destructor frees it. Each typed get and set fills a
 * FarSettingsItem with item_for and sends it through control, which also works when the host has
 * no settings function. Reads fall back to the caller's value on failure, and writes report
 * whether the host accepted them.
 */
#include "settings/host_settings.h"

#include "shell/host_api.h"
#include "shell/plugin_identity.h"

namespace tarvine {

namespace {

far::FarSettingsItem item_for(std::size_t key, const wchar_t* name, far::FARSETTINGSTYPES type) {
    far::FarSettingsItem item{};
    item.StructSize = sizeof item;
    item.Root = key;
    item.Name = name;
    item.Type = type;
    return item;
}

}  // namespace

// The handle starts invalid, so a refused creation leaves every later request on the invalid
// handle.
HostSettings::HostSettings() : handle_(far::invalid_handle()) {
    far::FarSettingsCreate create{};
    create.StructSize = sizeof create;
    create.Guid = plugin_guid;
    create.Handle = far::invalid_handle();
    const auto settings_control = host_api().info.SettingsControl;
    // Only a successful SCTL_CREATE replaces the handle with the one the host wrote into create.
    if (settings_control && settings_control(far::invalid_handle(), far::SCTL_CREATE, far::PSL_ROAMING, &create))
        handle_ = create.Handle;
}

// Frees even an invalid handle, because the destructor cannot tell whether opening succeeded.
HostSettings::~HostSettings() { control(far::SCTL_FREE, nullptr); }

std::intptr_t HostSettings::control(far::FAR_SETTINGS_CONTROL_COMMANDS command, void* param) {
    const auto settings_control = host_api().info.SettingsControl;
    // A missing settings function gives 0, which every caller treats as failure or "no subkey".
    return settings_control ? settings_control(handle_, command, 0, param) : 0;
}

bool HostSettings::get(far::FarSettingsItem& item) { return control(far::SCTL_GET, &item) != 0; }
bool HostSettings::set(far::FarSettingsItem& item) { return control(far::SCTL_SET, &item) != 0; }

std::wstring HostSettings::get_string(std::size_t key, const wchar_t* name, const std::wstring& fallback) {
    far::FarSettingsItem item = item_for(key, name, far::FST_STRING);
    // A successful read with no string pointer also gives the fallback.
    if (!get(item) || !item.Value.String) return fallback;
    return item.Value.String;
}

bool HostSettings::get_bool(std::size_t key, const wchar_t* name, bool fallback) {
    far::FarSettingsItem item = item_for(key, name, far::FST_QWORD);
    if (!get(item)) return fallback;
    // Only the lowest byte decides, so a stored 0x100 reads as false and 0x101 as true.
    return (item.Value.Number & 0xFF) != 0;
}

std::int64_t HostSettings::get_number(std::size_t key, const wchar_t* name, std::int64_t fallback) {
    far::FarSettingsItem item = item_for(key, name, far::FST_QWORD);
    if (!get(item)) return fallback;
    // The unsigned stored value is reinterpreted, so set_number of -1 reads back as -1.
    return static_cast<std::int64_t>(item.Value.Number);
}

std::optional<std::vector<std::uint8_t>> HostSettings::get_data(std::size_t key, const wchar_t* name) {
    far::FarSettingsItem item = item_for(key, name, far::FST_DATA);
    if (!get(item)) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(item.Value.Data.Data);
    // A stored value with no data pointer reads as present but empty, which differs from a missing
    // key (nullopt).
    if (!bytes) return std::vector<std::uint8_t>{};
    return std::vector<std::uint8_t>(bytes, bytes + item.Value.Data.Size);
}

bool HostSettings::set_string(std::size_t key, const wchar_t* name, const std::wstring& text) {
    far::FarSettingsItem item = item_for(key, name, far::FST_STRING);
    item.Value.String = text.c_str();
    return set(item);
}

bool HostSettings::set_bool(std::size_t key, const wchar_t* name, bool flag) {
    return set_number(key, name, flag ? 1 : 0);
}

bool HostSettings::set_number(std::size_t key, const wchar_t* name, std::int64_t value) {
    far::FarSettingsItem item = item_for(key, name, far::FST_QWORD);
    item.Value.Number = static_cast<std::uint64_t>(value);
    return set(item);
}

bool HostSettings::set_data(std::size_t key, const wchar_t* name, const std::vector<std::uint8_t>& bytes) {
    static const std::uint8_t nothing = 0;  // an empty value still points somewhere
    far::FarSettingsItem item = item_for(key, name, far::FST_DATA);
    item.Value.Data.Size = bytes.size();
    // Empty input points at the static byte with size 0, so the host never gets a null pointer.
    item.Value.Data.Data = bytes.empty() ? &nothing : bytes.data();
    return set(item);
}

std::size_t HostSettings::open_subkey(std::size_t key, const wchar_t* name) {
    // The request names the parent key and the subkey's name; the host returns the new key handle.
    far::FarSettingsValue value{sizeof(far::FarSettingsValue), key, name};
    // The returned handle is used directly as the key for later reads and writes.
    return static_cast<std::size_t>(control(far::SCTL_OPENSUBKEY, &value));
}

std::size_t HostSettings::create_subkey(std::size_t key, const wchar_t* name) {
    far::FarSettingsValue value{sizeof(far::FarSettingsValue), key, name};
    return static_cast<std::size_t>(control(far::SCTL_CREATESUBKEY, &value));
}

}  // namespace tarvine
