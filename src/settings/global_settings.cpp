#include "settings/global_settings.h"

namespace tarvine {

GlobalSettings& global_settings() {
    static GlobalSettings settings;
    return settings;
}

}  // namespace tarvine
