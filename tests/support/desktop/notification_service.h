// A private D-Bus session bus with a recording notification service on it, for the
// balloon's tests: a dbus-daemon started for the test, and a thread that owns
// org.freedesktop.Notifications there and records every Notify call. Nothing depends on
// a desktop. In the Windows build start() is false and the tests skip.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testdesktop {

struct Notification {
    std::string app_name;
    std::string summary;
    std::string body;
    std::int32_t expire_timeout = 0;
};

class NotificationService {
public:
    NotificationService();
    ~NotificationService();  // ends the service and the daemon
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // Starts the daemon with its socket in `folder` and takes the service's name.
    bool start(const std::string& folder);
    // The bus address, for DBUS_SESSION_BUS_ADDRESS.
    std::string address() const;

    std::vector<Notification> notifications() const;
    // Waits until `count` notifications arrived; whether they did.
    bool wait_for(std::size_t count, std::chrono::milliseconds timeout) const;
    int closed() const;  // CloseNotification calls

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace testdesktop
