// The host's settings store: per plug-in GUID a tree of keys holding named string,
// 64-bit number and binary values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "farapi/plugin_api.h"

namespace farhost {

struct SettingValue {
    far::FARSETTINGSTYPES type = far::FST_UNKNOWN;
    std::uint64_t number = 0;
    std::wstring text;
    std::vector<std::uint8_t> data;
};

// Keys are identified by store-wide non-zero ids.
using KeyId = std::int64_t;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The root key of a plug-in's settings in the roaming (or the local) profile,
    // created on first use; nullopt on failure. Names of keys and values are
    // case-sensitive, as in the real host's databases.
    virtual std::optional<KeyId> root(const GUID& plugin, bool local = false) = 0;
    virtual std::optional<KeyId> open_subkey(KeyId parent, std::wstring_view name) = 0;
    virtual std::optional<KeyId> create_subkey(KeyId parent, std::wstring_view name) = 0;
    // Whether `key` lies in the tree whose root is `root` (a session may only use its own).
    virtual bool belongs_to(KeyId key, KeyId root) = 0;

    virtual bool set(KeyId key, std::wstring_view name, const SettingValue& value) = 0;
    virtual std::optional<SettingValue> get(KeyId key, std::wstring_view name) = 0;
};

// An in-memory store (for a host without a profile folder).
std::unique_ptr<SettingsStore> make_memory_settings_store();

// A SQLite database file, as the real host keeps plug-in settings; null when the
// database cannot be opened or created.
std::unique_ptr<SettingsStore> make_sqlite_settings_store(const std::string& database_path);

}  // namespace farhost
