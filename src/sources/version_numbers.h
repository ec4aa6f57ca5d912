// Ordering and text form of versions: what is newer everywhere, and how a version
// reads in the dialogs.
#pragma once

#include <string>

#include "inventory/plugin_entry.h"

namespace tarvine {

// All four numbers 0: no version (nothing found, or none known).
bool is_zero(const PluginVersion& v);

// `a` is strictly greater than `b`: major, minor, revision, build compared as signed
// numbers, the first that differs deciding.
bool is_newer(const PluginVersion& a, const PluginVersion& b);

// "n/a" for no version; otherwise major.minor, with .revision when only it is set,
// or .revision.build when the build is set. Each number prints as the signed 32-bit
// value of its low 32 bits.
std::wstring format_version(const PluginVersion& v);

}  // namespace tarvine
