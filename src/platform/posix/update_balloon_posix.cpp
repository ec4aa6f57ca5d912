// The balloon on POSIX desktops: a notification through the freedesktop notification
// service (org.freedesktop.Notifications.Notify) on the user's D-Bus session bus,
// through libdbus on a private connection of this thread. Without a session bus
// (no DBUS_SESSION_BUS_ADDRESS and no XDG_RUNTIME_DIR/bus) nothing is attempted: libdbus
// is never allowed to start a bus of its own (autolaunch).
#include "platform/update_balloon.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/utf8.h"

namespace platform {

namespace {

constexpr const char* service = "org.freedesktop.Notifications";
constexpr const char* object_path = "/org/freedesktop/Notifications";
constexpr int call_timeout_ms = 2000;

std::string session_bus_address() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        const std::string socket = std::string(runtime) + "/bus";
        struct stat info{};
        if (stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return "unix:path=" + socket;
    }
    return {};
}

class SessionBus {
public:
    SessionBus() {
        const std::string address = session_bus_address();
        if (address.empty()) return;
        DBusError error;
        dbus_error_init(&error);
        connection_ = dbus_connection_open_private(address.c_str(), &error);
        if (connection_) {
            dbus_connection_set_exit_on_disconnect(connection_, false);
            if (!dbus_bus_register(connection_, &error)) close();
        }
        dbus_error_free(&error);
    }
    ~SessionBus() { close(); }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    DBusConnection* connection() const { return connection_; }

    // Sends `call` and waits for the answer; the answer or null. Takes `call`.
    DBusMessage* call(DBusMessage* call) {
        if (!call) return nullptr;
        DBusError error;
        dbus_error_init(&error);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection_, call, call_timeout_ms, &error);
        dbus_message_unref(call);
        dbus_error_free(&error);
        return reply;
    }

private:
    void close() {
        if (!connection_) return;
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
        connection_ = nullptr;
    }

    DBusConnection* connection_ = nullptr;
};

// Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
DBusMessage* notify_call(const std::string& title, const std::string& body) {
    DBusMessage* call = dbus_message_new_method_call(service, object_path, service, "Notify");
    if (!call) return nullptr;
    const char* app_name = "Far Tarvine";
    const char* icon = "software-update-available";
    const char* summary = title.c_str();
    const char* text = body.c_str();
    const dbus_uint32_t replaces = 0;
    const dbus_int32_t timeout = static_cast<dbus_int32_t>(balloon_timeout_ms);
    DBusMessageIter args, actions, hints;
    dbus_message_iter_init_append(call, &args);
    const bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app_name) &&
                    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
                    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
                    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text) &&
                    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
                    dbus_message_iter_close_container(&args, &actions) &&
                    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
                    dbus_message_iter_close_container(&args, &hints) &&
                    dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    if (!ok) {
        dbus_message_unref(call);
        return nullptr;
    }
    return call;
}

}  // namespace

void show_update_balloon(const std::wstring& text, NamedEvent* stop, const std::wstring&) {
    // Valid UTF-8 is all D-Bus accepts; the conversion never yields anything else.
    SessionBus bus;
    if (!bus.connection()) return;
    DBusMessage* reply = bus.call(notify_call(to_utf8(balloon_title), to_utf8(text)));
    if (!reply) return;
    dbus_uint32_t id = 0;
    DBusError error;
    dbus_error_init(&error);
    const bool have_id = dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
                         dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    dbus_error_free(&error);
    dbus_message_unref(reply);
    if (!have_id) return;

    // The notice is up: the server removes it after its time-out; a stop removes it
    // at once, as the icon goes on Windows.
    if (wait_named_event(stop, balloon_timeout_ms) == WaitResult::signalled) {
        DBusMessage* close = dbus_message_new_method_call(service, object_path, service, "CloseNotification");
        if (close && dbus_message_append_args(close, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
            if (DBusMessage* closed = bus.call(close)) dbus_message_unref(closed);
        } else if (close) {
            dbus_message_unref(close);
        }
    }
}

}  // namespace platform
