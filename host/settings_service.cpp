// SettingsControl as the host answers it: one handle per plug-in and location at a
// time (the host holds an exclusive transaction on the plug-in's database from
// SCTL_CREATE to SCTL_FREE), writes committed at SCTL_FREE, and GET converting
// whatever type is stored into the one asked for.
#include "setting_conversion.h"
#include "settings_session.h"
#include "stand_in_host.h"
#include "struct_size.h"

namespace farhost {

namespace {

// A Guid equal to this names the host's own settings. Such a session is read-only and skips both
// the plug-in lookup and the one-handle rule.
constexpr GUID host_own_settings{};

std::wstring name_of(const wchar_t* name) { return name ? name : L""; }

}  // namespace

// Every call is recorded before dispatch. SCTL_CREATE is handled first because it has no handle
// yet; its location comes in param1 and its FarSettingsCreate in param2.
std::intptr_t StandInHost::settings_control(HANDLE handle, far::FAR_SETTINGS_CONTROL_COMMANDS command,
                                            std::intptr_t param1, void* param2) {
    record("SettingsControl", command, param1);
    if (command == far::SCTL_CREATE) return settings_create(param1, static_cast<far::FarSettingsCreate*>(param2));
    // A null or invalid handle gets 0 without a violation; only an unknown handle that is neither
    // of these is reported.
    if (!handle || handle == far::invalid_handle()) return 0;

    auto it = settings_sessions_.find(static_cast<SettingsSession*>(handle));
    if (it == settings_sessions_.end()) {
        // The host does not validate settings handles: it would crash here.
        violation("SettingsControl: a settings handle that is not open");
        return 0;
    }
    SettingsSession& session = *it->second;
    switch (command) {
        case far::SCTL_FREE:
            // Pending writes reach the store in map order, by key id and then by name. Erasing the
            // session then frees every string and blob that GET handed out.
            for (const auto& [where, value] : session.pending) settings_->set(where.first, where.second, value);
            settings_sessions_.erase(it);
            return 1;
        case far::SCTL_GET:
            // A null item pointer gets 0, for GET and SET alike.
            return param2 ? settings_get(session, *static_cast<far::FarSettingsItem*>(param2)) : 0;
        case far::SCTL_SET:
            return param2 ? settings_set(session, *static_cast<const far::FarSettingsItem*>(param2)) : 0;
        case far::SCTL_OPENSUBKEY:
        case far::SCTL_CREATESUBKEY:
            return settings_subkey(session, command, static_cast<const far::FarSettingsValue*>(param2));
        default:
            return 0;
    }
}

std::intptr_t StandInHost::settings_create(std::intptr_t location, far::FarSettingsCreate* create) {
    if (!create || !struct_size_ok(create->StructSize, sizeof(far::FarSettingsCreate))) return 0;
    const bool host_own = create->Guid == host_own_settings;
    if (!host_own && !plugins_.find(create->Guid)) return 0;
    const bool local = location == far::PSL_LOCAL;

    auto session = std::make_unique<SettingsSession>();
    // The owner is the raw GUID bytes followed by the location, so one plug-in may hold a local
    // and a roaming handle at once. Any location other than PSL_LOCAL counts as roaming.
    session->owner.assign(reinterpret_cast<const char*>(&create->Guid), sizeof(GUID));
    session->owner += local ? "local" : "roaming";
    session->read_only = host_own;
    if (!host_own) {
        for (const auto& [raw, open] : settings_sessions_) {
            if (open->owner != session->owner) continue;
            // The host would wait for the first handle's transaction (~5 s), then ask
            // the user; the plug-in gets FALSE.
            violation("SettingsControl: a second settings handle for the same plug-in while one is open");
            return 0;
        }
    }
    const std::optional<KeyId> root = settings_->root(create->Guid, local);
    // On failure the new session is dropped before it is registered, so no handle is handed out.
    if (!root) return 0;
    session->root = *root;
    SettingsSession* raw = session.get();
    // The session's address is the handle, and settings_control checks every later handle against
    // this map.
    settings_sessions_[raw] = std::move(session);
    create->Handle = raw;
    return 1;
}

std::optional<KeyId> StandInHost::settings_key(const SettingsSession& session, std::size_t root) {
    // Root 0 means the session's root. Any other Root is a key id from an earlier subkey call and
    // must lie in this session's tree; for example, root 7 admits key 12 when its parent chain
    // runs 12, 9, 7.
    const KeyId key = root == 0 ? session.root : static_cast<KeyId>(root);
    if (!settings_->belongs_to(key, session.root)) return std::nullopt;
    return key;
}

std::intptr_t StandInHost::settings_subkey(SettingsSession& session, far::FAR_SETTINGS_CONTROL_COMMANDS command,
                                           const far::FarSettingsValue* value) {
    if (!value || !struct_size_ok(value->StructSize, sizeof(far::FarSettingsValue))) return 0;
    const std::wstring name = name_of(value->Value);
    // Rejects an empty name or one containing a backslash, so each call reaches exactly one level
    // below the parent.
    if (name.empty() || name.find(L'\\') != std::wstring::npos) return 0;
    // A read-only session may open subkeys but not create them.
    if (command == far::SCTL_CREATESUBKEY && session.read_only) return 0;
    const std::optional<KeyId> parent = settings_key(session, value->Root);
    if (!parent) return 0;
    const std::optional<KeyId> key = command == far::SCTL_OPENSUBKEY ? settings_->open_subkey(*parent, name)
                                                                     : settings_->create_subkey(*parent, name);
    // The key id serves as the Root value for later calls; 0 means the key is absent or the call
    // failed.
    return key ? static_cast<std::intptr_t>(*key) : 0;
}

std::intptr_t StandInHost::settings_get(SettingsSession& session, far::FarSettingsItem& item) {
    if (!struct_size_ok(item.StructSize, sizeof(far::FarSettingsItem))) return 0;
    const std::optional<KeyId> key = settings_key(session, item.Root);
    if (!key) return 0;
    const std::wstring name = name_of(item.Name);
    std::optional<SettingValue> stored;
    // Pending values come first, so a GET sees a SET from the same session before SCTL_FREE
    // commits it.
    if (auto it = session.pending.find({*key, name}); it != session.pending.end())
        stored = it->second;
    else
        stored = settings_->get(*key, name);
    SettingValue value;
    if (!stored || !convert_setting(*stored, item.Type, value)) return 0;
    switch (item.Type) {
        case far::FST_QWORD:
            item.Value.Number = value.number;
            return 1;
        case far::FST_STRING:
            // Each string is boxed in its own unique_ptr, so its buffer stays put as strings
            // grows. Every GET adds one, and it is kept until SCTL_FREE.
            session.strings.push_back(std::make_unique<std::wstring>(std::move(value.text)));
            item.Value.String = session.strings.back()->c_str();
            return 1;
        default:
            // Only FST_DATA reaches this case, because convert_setting refuses the other requested
            // types.
            session.blobs.push_back(std::make_unique<std::vector<std::uint8_t>>(std::move(value.data)));
            item.Value.Data.Size = session.blobs.back()->size();
            item.Value.Data.Data = session.blobs.back()->data();
            return 1;
    }
}

std::intptr_t StandInHost::settings_set(SettingsSession& session, const far::FarSettingsItem& item) {
    if (!struct_size_ok(item.StructSize, sizeof(far::FarSettingsItem)) || session.read_only) return 0;
    const std::optional<KeyId> key = settings_key(session, item.Root);
    if (!key) return 0;
    SettingValue value;
    value.type = item.Type;
    switch (item.Type) {
        case far::FST_QWORD:
            value.number = item.Value.Number;
            break;
        case far::FST_STRING:
            value.text = name_of(item.Value.String);
            break;
        case far::FST_DATA: {
            const auto* data = static_cast<const std::uint8_t*>(item.Value.Data.Data);
            // A null pointer is accepted only with size 0, which gives an empty blob.
            if (!data && item.Value.Data.Size) return 0;
            if (data) value.data.assign(data, data + item.Value.Data.Size);
            break;
        }
        default:
            return 0;
    }
    // A later SET of the same key and name replaces the pending value; nothing reaches the store
    // before SCTL_FREE.
    session.pending[{*key, name_of(item.Name)}] = std::move(value);
    return 1;
}

}  // namespace farhost
