/*
 * Compares plug-in versions field by field and renders them as dotted text, leaving out trailing
 * zero fields from the revision on.
 */
#include "sources/version_numbers.h"

#include <cwchar>
#include <tuple>

namespace tarvine {

namespace {

// Keeps the low 32 bits and reads them as signed, so a field of 0xFFFFFFFF prints as -1.
int low32(std::int64_t field) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(field)); }

}  // namespace

bool is_zero(const PluginVersion& v) { return v.major == 0 && v.minor == 0 && v.revision == 0 && v.build == 0; }

bool is_newer(const PluginVersion& a, const PluginVersion& b) {
    return std::tie(a.major, a.minor, a.revision, a.build) > std::tie(b.major, b.minor, b.revision, b.build);
}

std::wstring format_version(const PluginVersion& v) {
    if (is_zero(v)) return L"n/a";
    wchar_t text[64];
    // A set build forces the revision to print even when it is 0, as in 1.2.0.5.
    if (v.build != 0)
        std::swprintf(text, 64, L"%d.%d.%d.%d", low32(v.major), low32(v.minor), low32(v.revision), low32(v.build));
    else if (v.revision != 0)
        std::swprintf(text, 64, L"%d.%d.%d", low32(v.major), low32(v.minor), low32(v.revision));
    else
        std::swprintf(text, 64, L"%d.%d", low32(v.major), low32(v.minor));
    return text;
}

}  // namespace tarvine
