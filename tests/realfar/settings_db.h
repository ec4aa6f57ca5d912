// A plug-in's settings file as the host keeps it (<profile>\PluginsData\<GUID>.db,
// SQLite): read after the host has exited, or written before it starts to give a run
// its stored settings.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace realfar {

// One stored value as SQLite holds it: the host writes numbers as integers, strings as
// UTF-8 text and data as blobs.
struct StoredValue {
    enum class Kind { number, text, blob } kind = Kind::number;
    std::int64_t number = 0;
    std::string bytes;  // text or blob
};

class SettingsDb {
public:
    // Opens (`create`: creates with the host's tables) the file of the plug-in `guid`
    // ("6A3E2F17-...", no braces).
    SettingsDb(const std::filesystem::path& file, std::string guid, bool create);
    ~SettingsDb();
    SettingsDb(const SettingsDb&) = delete;
    SettingsDb& operator=(const SettingsDb&) = delete;

    bool ok() const { return db_ != nullptr; }

    // `path`: subkeys below the plug-in's root, empty for the root itself.
    std::optional<StoredValue> get(const std::vector<std::string>& path, const std::string& name) const;
    void set_number(const std::vector<std::string>& path, const std::string& name, std::int64_t value);
    void set_text(const std::vector<std::string>& path, const std::string& name, const std::string& value);

private:
    std::optional<std::int64_t> key_id(const std::vector<std::string>& path, bool create);

    sqlite3* db_ = nullptr;
    std::string guid_;
};

}  // namespace realfar
