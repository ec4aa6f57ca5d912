// The Windows build shows its balloon through the shell, not D-Bus.
#include "support/desktop/notification_service.h"

namespace testdesktop {

struct NotificationService::State {};

NotificationService::NotificationService() = default;
NotificationService::~NotificationService() = default;
bool NotificationService::start(const std::string&) { return false; }
std::string NotificationService::address() const { return {}; }
std::vector<Notification> NotificationService::notifications() const { return {}; }
bool NotificationService::wait_for(std::size_t, std::chrono::milliseconds) const { return false; }
int NotificationService::closed() const { return 0; }

}  // namespace testdesktop
