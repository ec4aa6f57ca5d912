// What a settings GET hands back when the requested type differs from the stored
// one. The host never checks the stored type: its SQLite columns convert the way
// SQLite converts, and so does this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings_store.h"

namespace farhost {

// The number SQLite reads from text: leading blanks, a sign, then digits; 0 when
// there are none. Saturates instead of wrapping.
std::int64_t leading_integer(const std::string& utf8);

// The stored value as the requested type; false for a type GET does not serve.
bool convert_setting(const SettingValue& stored, far::FARSETTINGSTYPES wanted, SettingValue& out);

}  // namespace farhost
