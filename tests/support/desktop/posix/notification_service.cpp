#include "support/desktop/notification_service.h"

#include <dbus/dbus.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testdesktop {

struct NotificationService::State {
    // Stays -1 unless start_daemon succeeds, and the destructor only kills a positive pid.
    pid_t daemon = -1;
    std::string address;
    DBusConnection* connection = nullptr;
    std::thread loop;
    // Set by the destructor and checked by serve() between reads of at most 50 ms, so the loop
    // ends soon after.
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<Notification> notifications;
    int closed = 0;
    // Each Notify takes the next number, so the third notification gets id 3.
    dbus_uint32_t next_id = 1;

    void serve();
    void answer_notify(DBusMessage* call);
};

namespace {

// dbus-daemon in the foreground, printing its address on a pipe.
pid_t start_daemon(const std::string& folder, std::string& address) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child, stdout becomes the pipe's write end, so --print-address=1 writes the
        // address into the pipe.
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        const std::string listen = "--address=unix:dir=" + folder;
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
               listen.c_str(), static_cast<char*>(nullptr));
        // Only reached when exec fails; the parent then reads end of file and gets an empty
        // address.
        _exit(127);
    }
    // The parent's copy of the write end must be closed, or the read below would never see end of
    // file if the daemon dies.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return -1;
    }
    // The address is the first line. Reading one byte at a time stops at the newline without
    // taking anything after it.
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') address += c;
    close(out[0]);
    if (address.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// A non-string argument yields an empty text but still advances the iterator, so later reads stay
// in step with the Notify arguments.
std::string read_string(DBusMessageIter& args) {
    const char* text = "";
    if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&args, &text);
    dbus_message_iter_next(&args);
    return text;
}

}  // namespace

// Notify's arguments are app_name, replaces_id, app_icon, summary, body, actions, hints and
// expire_timeout, read in that order. Any that are missing keep their default values.
void NotificationService::State::answer_notify(DBusMessage* call) {
    Notification n;
    DBusMessageIter args;
    if (dbus_message_iter_init(call, &args)) {
        n.app_name = read_string(args);
        dbus_message_iter_next(&args);  // replaces_id
        read_string(args);              // app_icon
        n.summary = read_string(args);
        n.body = read_string(args);
        dbus_message_iter_next(&args);  // actions
        dbus_message_iter_next(&args);  // hints
        if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_INT32) dbus_message_iter_get_basic(&args, &n.expire_timeout);
    }
    dbus_uint32_t id = 0;
    {
        // The id is taken under the same lock as the push, so the nth recorded notification is
        // answered with id n.
        std::lock_guard lock(mutex);
        notifications.push_back(n);
        id = next_id++;
    }
    // Wakes any wait_for(), whose predicate re-checks the count under the mutex.
    arrived.notify_all();
    if (DBusMessage* reply = dbus_message_new_method_return(call)) {
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        dbus_connection_send(connection, reply, nullptr);
        dbus_message_unref(reply);
    }
}

void NotificationService::State::serve() {
    // read_write returns false once the connection is closed, which also ends the loop.
    while (!stopping && dbus_connection_read_write(connection, 50)) {
        while (DBusMessage* message = dbus_connection_pop_message(connection)) {
            if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")) {
                answer_notify(message);
            } else if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "CloseNotification")) {
                {
                    std::lock_guard lock(mutex);
                    // Only the number of calls is kept; the id argument is not read.
                    ++closed;
                }
                if (DBusMessage* reply = dbus_message_new_method_return(message)) {
                    dbus_connection_send(connection, reply, nullptr);
                    dbus_message_unref(reply);
                }
            }
            dbus_message_unref(message);
        }
    }
}

NotificationService::NotificationService() : state_(std::make_unique<State>()) {}

// The thread is joined before the connection is closed because serve() uses that connection.
NotificationService::~NotificationService() {
    state_->stopping = true;
    if (state_->loop.joinable()) state_->loop.join();
    if (state_->connection) {
        dbus_connection_close(state_->connection);
        dbus_connection_unref(state_->connection);
    }
    if (state_->daemon > 0) {
        kill(state_->daemon, SIGTERM);
        waitpid(state_->daemon, nullptr, 0);
    }
}

bool NotificationService::start(const std::string& folder) {
    State& s = *state_;
    s.daemon = start_daemon(folder, s.address);
    if (s.daemon < 0) return false;
    DBusError error;
    dbus_error_init(&error);
    s.connection = dbus_connection_open_private(s.address.c_str(), &error);
    // Registering sends the bus hello, which has to come before asking for a name.
    bool ok = s.connection && dbus_bus_register(s.connection, &error);
    if (ok) {
        // Otherwise losing the bus would exit the whole test program.
        dbus_connection_set_exit_on_disconnect(s.connection, false);
        // DO_NOT_QUEUE makes the request fail at once if another owner holds the name, instead of
        // waiting in line.
        ok = dbus_bus_request_name(s.connection, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                   &error) == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    }
    dbus_error_free(&error);
    if (!ok) return false;
    // The lambda captures the State by reference. The unique_ptr keeps it alive until the
    // destructor joins the thread.
    s.loop = std::thread([&s] { s.serve(); });
    return true;
}

std::string NotificationService::address() const { return state_->address; }

std::vector<Notification> NotificationService::notifications() const {
    std::lock_guard lock(state_->mutex);
    return state_->notifications;
}

// Returns true at once when count is already reached, and always for a count of 0. Otherwise it
// returns false after the timeout.
bool NotificationService::wait_for(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->arrived.wait_for(lock, timeout, [&] { return state_->notifications.size() >= count; });
}

int NotificationService::closed() const {
    std::lock_guard lock(state_->mutex);
    return state_->closed;
}

}  // namespace testdesktop
