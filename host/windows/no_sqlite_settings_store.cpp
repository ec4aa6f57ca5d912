#include "settings_store.h"

namespace farhost {

// The Windows build of the host has no SQLite; callers fall back to memory.
std::unique_ptr<SettingsStore> make_sqlite_settings_store(const std::string&) { return nullptr; }

}  // namespace farhost
