#include "realfar/settings_db.h"

namespace realfar {

namespace {

// The host's own layout: key 0 is the file's root, the plug-in's root key is its child
// named by the GUID, values hang off keys other than 0.
const char* const host_tables =
    "CREATE TABLE table_keys(id INTEGER PRIMARY KEY, parent_id INTEGER NOT NULL, name TEXT NOT NULL, "
    "description TEXT, FOREIGN KEY(parent_id) REFERENCES table_keys(id) ON UPDATE CASCADE ON DELETE CASCADE, "
    "UNIQUE (parent_id,name));"
    "CREATE TABLE table_values(key_id INTEGER NOT NULL, name TEXT NOT NULL, value BLOB, FOREIGN KEY(key_id) "
    "REFERENCES table_keys(id) ON UPDATE CASCADE ON DELETE CASCADE, PRIMARY KEY (key_id, name), "
    "CHECK (key_id <> 0));"
    "INSERT INTO table_keys VALUES(0, 0, '', 'Root - do not edit');";

struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

}  // namespace

SettingsDb::SettingsDb(const std::filesystem::path& file, std::string guid, bool create) : guid_(std::move(guid)) {
    if (create) std::filesystem::create_directories(file.parent_path());
    const int flags = create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(file.string().c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    if (create) sqlite3_exec(db_, host_tables, nullptr, nullptr, nullptr);
}

SettingsDb::~SettingsDb() { sqlite3_close(db_); }

std::optional<std::int64_t> SettingsDb::key_id(const std::vector<std::string>& path, bool create) {
    std::int64_t id = 0;
    std::vector<std::string> names{guid_};
    names.insert(names.end(), path.begin(), path.end());
    for (const std::string& name : names) {
        std::optional<std::int64_t> child;
        {
            Statement find(db_, "SELECT id FROM table_keys WHERE parent_id = ? AND name = ?");
            sqlite3_bind_int64(find.handle, 1, id);
            sqlite3_bind_text(find.handle, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(find.handle) == SQLITE_ROW) child = sqlite3_column_int64(find.handle, 0);
        }
        if (!child) {
            if (!create) return std::nullopt;
            Statement add(db_, "INSERT INTO table_keys(parent_id, name) VALUES(?, ?)");
            sqlite3_bind_int64(add.handle, 1, id);
            sqlite3_bind_text(add.handle, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(add.handle) != SQLITE_DONE) return std::nullopt;
            child = sqlite3_last_insert_rowid(db_);
        }
        id = *child;
    }
    return id;
}

std::optional<StoredValue> SettingsDb::get(const std::vector<std::string>& path, const std::string& name) const {
    if (!db_) return std::nullopt;
    const auto key = const_cast<SettingsDb*>(this)->key_id(path, false);
    if (!key) return std::nullopt;
    Statement read(db_, "SELECT value FROM table_values WHERE key_id = ? AND name = ?");
    sqlite3_bind_int64(read.handle, 1, *key);
    sqlite3_bind_text(read.handle, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(read.handle) != SQLITE_ROW) return std::nullopt;
    StoredValue value;
    switch (sqlite3_column_type(read.handle, 0)) {
        case SQLITE_INTEGER:
            value.kind = StoredValue::Kind::number;
            value.number = sqlite3_column_int64(read.handle, 0);
            break;
        case SQLITE_TEXT:
            value.kind = StoredValue::Kind::text;
            value.bytes = reinterpret_cast<const char*>(sqlite3_column_text(read.handle, 0));
            break;
        default: {
            value.kind = StoredValue::Kind::blob;
            const void* bytes = sqlite3_column_blob(read.handle, 0);
            value.bytes.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(read.handle, 0)));
        }
    }
    return value;
}

void SettingsDb::set_number(const std::vector<std::string>& path, const std::string& name, std::int64_t value) {
    const auto key = key_id(path, true);
    if (!key) return;
    Statement write(db_, "INSERT OR REPLACE INTO table_values(key_id, name, value) VALUES(?, ?, ?)");
    sqlite3_bind_int64(write.handle, 1, *key);
    sqlite3_bind_text(write.handle, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(write.handle, 3, value);
    sqlite3_step(write.handle);
}

void SettingsDb::set_text(const std::vector<std::string>& path, const std::string& name, const std::string& value) {
    const auto key = key_id(path, true);
    if (!key) return;
    Statement write(db_, "INSERT OR REPLACE INTO table_values(key_id, name, value) VALUES(?, ?, ?)");
    sqlite3_bind_int64(write.handle, 1, *key);
    sqlite3_bind_text(write.handle, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(write.handle, 3, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(write.handle);
}

}  // namespace realfar
