/*
 * Decides from an entry's found and installed versions whether a check found an update.
 */
#include "ui/update_rule.h"

#include "sources/version_numbers.h"

namespace tarvine {

bool has_update(const PluginEntry& entry) {
    if (is_zero(entry.official_version) && is_zero(entry.custom_version)) return false;
    return is_newer(entry.official_version, entry.installed_version) ||
           is_newer(entry.custom_version, entry.installed_version);
}

}  // namespace tarvine
