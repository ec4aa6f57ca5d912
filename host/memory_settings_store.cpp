/*
 * Keeps plug-in settings in maps for the life of the store: each plug-in GUID, with a separate
 * local variant, gets a root key, keys form a tree through parent links, and values are kept per
 * key and name. Key ids come from one counter, so a root must be made through root before subkeys
 * or values can hang under it. create_subkey and set refuse ids the store never issued, while
 * open_subkey and get simply find nothing for them.
 */
#include <map>

#include "settings_store.h"

namespace farhost {

namespace {

class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<KeyId> root(const GUID& plugin, bool local) override {
        // The owner string is the GUID's raw bytes; the "local" suffix keeps the local root apart
        // from the shared root of the same GUID.
        std::string owner(reinterpret_cast<const char*>(&plugin), sizeof plugin);
        if (local) owner += "local";
        // try_emplace with a placeholder 0 lets a repeated call return the existing root; only a
        // new entry takes a fresh id.
        auto [it, inserted] = roots_.try_emplace(owner, 0);
        if (inserted) it->second = new_key(0);
        return it->second;
    }

    std::optional<KeyId> open_subkey(KeyId parent, std::wstring_view name) override {
        auto it = children_.find({parent, name_key(name)});
        if (it == children_.end()) return std::nullopt;
        return it->second;
    }

    std::optional<KeyId> create_subkey(KeyId parent, std::wstring_view name) override {
        if (!parents_.count(parent)) return std::nullopt;
        // A name that already exists yields its key, so creating it twice gives the same id.
        if (auto existing = open_subkey(parent, name)) return existing;
        KeyId id = new_key(parent);
        children_[{parent, name_key(name)}] = id;
        return id;
    }

    bool belongs_to(KeyId key, KeyId root) override {
        // Walks up the parent links starting from key itself, so a key belongs to itself; a root's
        // parent is 0, which is never issued, so the walk ends there.
        for (auto it = parents_.find(key); it != parents_.end(); it = parents_.find(it->second))
            if (it->first == root) return true;
        return false;
    }

    bool set(KeyId key, std::wstring_view name, const SettingValue& value) override {
        if (!parents_.count(key)) return false;
        values_[{key, name_key(name)}] = value;
        return true;
    }

    std::optional<SettingValue> get(KeyId key, std::wstring_view name) override {
        auto it = values_.find({key, name_key(name)});
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }

private:
    static std::wstring name_key(std::wstring_view name) { return std::wstring(name); }

    KeyId new_key(KeyId parent) {
        // Pre-increment makes the first id 1, keeping 0 free as the no-parent mark.
        KeyId id = ++last_key_;
        parents_[id] = parent;
        return id;
    }

    KeyId last_key_ = 0;
    std::map<std::string, KeyId> roots_;
    std::map<KeyId, KeyId> parents_;  // key -> parent (0 for a root)
    std::map<std::pair<KeyId, std::wstring>, KeyId> children_;
    std::map<std::pair<KeyId, std::wstring>, SettingValue> values_;
};

}  // namespace

std::unique_ptr<SettingsStore> make_memory_settings_store() { return std::make_unique<MemorySettingsStore>(); }

}  // namespace farhost
