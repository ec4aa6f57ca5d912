/*
 * Keeps the settings tree in a SQLite file. Table keys holds each key with its parent id and name,
 * and roots have parent 0. Table vals holds each value under its key id and name, with its type, a
 * number column and a data blob; strings go into the blob as UTF-8. Statement wraps one prepared
 * statement and finalizes it when destroyed, and every store method prepares fresh statements.
 */
#include <sqlite3.h>

#include <cstdio>

#include "settings_store.h"
#include "platform/utf8.h"

namespace farhost {

namespace {

class Statement {
public:
    // A failed prepare leaves stmt_ null, and row and done then report false.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); return *this; }
    Statement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes. Callers rely on this when they bind a
        // temporary such as the result of name_utf8.
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind_blob(int i, const void* data, std::size_t size) {
        // An empty blob is bound from "" because a null pointer would bind SQL NULL, which the NOT
        // NULL data column rejects.
        sqlite3_bind_blob(stmt_, i, size ? data : "", static_cast<int>(size), SQLITE_TRANSIENT);
        return *this;
    }
    bool row() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    bool done() { return stmt_ && sqlite3_step(stmt_) == SQLITE_DONE; }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) const {
        // Reads the column as a blob so embedded NULs survive; a NULL or empty column gives an
        // empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Names are kept as they are: lookups are case-sensitive, as in the real host's store.
std::string name_utf8(std::wstring_view name) { return platform::to_utf8(name); }

class SqliteSettingsStore final : public SettingsStore {
public:
    explicit SqliteSettingsStore(sqlite3* db) : db_(db) {}
    ~SqliteSettingsStore() override { sqlite3_close(db_); }

    std::optional<KeyId> root(const GUID& plugin, bool local) override {
        char owner[40];
        // Writes the GUID as hex groups. The local profile's root gets a "local:" prefix, so the
        // two roots of one plug-in sit side by side under parent 0.
        std::snprintf(owner, sizeof owner, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                      static_cast<unsigned>(plugin.Data1), plugin.Data2, plugin.Data3, plugin.Data4[0],
                      plugin.Data4[1], plugin.Data4[2], plugin.Data4[3], plugin.Data4[4], plugin.Data4[5],
                      plugin.Data4[6], plugin.Data4[7]);
        return find_or_create(0, local ? std::string("local:") + owner : std::string(owner));
    }

    std::optional<KeyId> open_subkey(KeyId parent, std::wstring_view name) override {
        Statement q(db_, "SELECT id FROM keys WHERE parent = ? AND name = ?");
        q.bind(1, parent).bind(2, name_utf8(name));
        if (!q.row()) return std::nullopt;
        return q.integer(0);
    }

    std::optional<KeyId> create_subkey(KeyId parent, std::wstring_view name) override {
        Statement exists(db_, "SELECT 1 FROM keys WHERE id = ?");
        exists.bind(1, parent);
        // An unknown parent gets nullopt instead of a new child with no parent row.
        if (!exists.row()) return std::nullopt;
        return find_or_create(parent, name_utf8(name));
    }

    bool belongs_to(KeyId key, KeyId root) override {
        // Walks up the parent chain for at most 64 steps; key 12 with chain 12, 9, 7 belongs to
        // root 7. Reaching parent 0 or a missing row means another tree, and a deeper chain also
        // reports false.
        for (int depth = 0; depth < 64; ++depth) {
            if (key == root) return true;
            Statement step(db_, "SELECT parent FROM keys WHERE id = ?");
            step.bind(1, key);
            if (!step.row()) return false;
            key = step.integer(0);
            if (key == 0) return false;
        }
        return false;
    }

    bool set(KeyId key, std::wstring_view name, const SettingValue& value) override {
        // INSERT OR REPLACE on the (key, name) primary key overwrites an existing value. The
        // number column is written for every type.
        Statement q(db_, "INSERT OR REPLACE INTO vals(key, name, type, number, data) VALUES(?, ?, ?, ?, ?)");
        q.bind(1, key).bind(2, name_utf8(name)).bind(3, static_cast<std::int64_t>(value.type));
        // The number is stored as signed and get casts it back, so all 64 bits round-trip.
        q.bind(4, static_cast<std::int64_t>(value.number));
        if (value.type == far::FST_STRING) {
            const std::string text = platform::to_utf8(value.text);
            q.bind_blob(5, text.data(), text.size());
        } else {
            q.bind_blob(5, value.data.data(), value.data.size());
        }
        return q.done();
    }

    std::optional<SettingValue> get(KeyId key, std::wstring_view name) override {
        Statement q(db_, "SELECT type, number, data FROM vals WHERE key = ? AND name = ?");
        q.bind(1, key).bind(2, name_utf8(name));
        if (!q.row()) return std::nullopt;
        SettingValue value;
        value.type = static_cast<far::FARSETTINGSTYPES>(q.integer(0));
        value.number = static_cast<std::uint64_t>(q.integer(1));
        const std::string bytes = q.text(2);
        if (value.type == far::FST_STRING)
            value.text = platform::from_utf8(bytes);
        else
            value.data.assign(bytes.begin(), bytes.end());
        return value;
    }

private:
    std::optional<KeyId> find_or_create(KeyId parent, const std::string& name) {
        // INSERT OR IGNORE against UNIQUE(parent, name) makes repeat calls harmless, and the
        // SELECT then finds the id whether the row is new or old.
        Statement insert(db_, "INSERT OR IGNORE INTO keys(parent, name) VALUES(?, ?)");
        insert.bind(1, parent).bind(2, name);
        if (!insert.done()) return std::nullopt;
        Statement q(db_, "SELECT id FROM keys WHERE parent = ? AND name = ?");
        q.bind(1, parent).bind(2, name);
        if (!q.row()) return std::nullopt;
        return q.integer(0);
    }

    sqlite3* db_;
};

}  // namespace

std::unique_ptr<SettingsStore> make_sqlite_settings_store(const std::string& database_path) {
    sqlite3* db = nullptr;
    // FULLMUTEX serializes use of the single connection across threads.
    if (sqlite3_open_v2(database_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 may return a handle even when it fails, so the handle is closed here.
        sqlite3_close(db);
        return nullptr;
    }
    // CREATE TABLE IF NOT EXISTS keeps the contents of an existing file, and WAL journaling is
    // switched on first.
    const char* schema =
        "PRAGMA journal_mode = WAL;"
        "CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL,"
        " UNIQUE(parent, name));"
        "CREATE TABLE IF NOT EXISTS vals(key INTEGER NOT NULL REFERENCES keys(id), name TEXT NOT NULL,"
        " type INTEGER NOT NULL, number INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, name));";
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_unique<SqliteSettingsStore>(db);
}

}  // namespace farhost
