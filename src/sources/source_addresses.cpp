#include "inventory/build_inventory.h"
#include "sources/check_context.h"

namespace tarvine {

SourceAddresses SourceAddresses::official() {
    return {L"https://plugring.farmanager.com", host_home_page};
}

}  // namespace tarvine
