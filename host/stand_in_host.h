// A stand-in for the host application: loads plug-in modules, calls their entry
// points in the host's order and answers their service calls over real parts
// (a settings database, a dialog engine, the front end's user).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialog_engine.h"
#include "farapi/plugin_api.h"
#include "frontend.h"
#include "host_violations.h"
#include "message_box.h"
#include "plugin_registry.h"
#include "settings_store.h"

namespace farhost {

struct HostOptions {
    // Folder of the host profile; its settings database lives there. Empty: settings
    // are kept in memory.
    std::wstring profile_folder;
    far::VersionInfo version = {3, 0, 0, 6326, far::VS_RELEASE};
    // The host's window in its console, inclusive bounds as GETFARRECT reports them:
    // in the default window mode the host uses the bottom of a taller buffer, so Top
    // need not be 0.
    SMALL_RECT console = {0, 0, 79, 24};
    // The interface language ("English", "Russian", ...); empty: from the environment's
    // locale (LC_ALL, LC_MESSAGES, LANG).
    std::wstring language = {};
};

// One service call, as tests read them back.
struct ServiceCall {
    std::string service;      // "AdvControl", "PluginsControl", ...
    std::intptr_t command = 0;
    std::intptr_t param1 = 0;
};

struct ProgressRecord {
    far::TBPFLAG state = far::TBPS_NOPROGRESS;
    std::uint64_t completed = 0;
    std::uint64_t total = 0;
};

class StandInHost {
public:
    StandInHost(Frontend& frontend, HostOptions options = {});
    ~StandInHost();  // unloads every loaded plug-in (ExitFARW first)
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    // The host whose services the plug-ins are calling (one at a time per process).
    static StandInHost& current();

    // Loads a module as the host does at start-up: GetGlobalInfoW, SetStartupInfoW,
    // GetPluginInfoW. Null (and load_error() set) when it is not a plug-in.
    Plugin* load_plugin(const std::wstring& module_path);
    bool unload_plugin(Plugin* plugin);
    const std::wstring& load_error() const { return load_error_; }

    // The user picks the plug-in from the plug-ins menu, or its configuration entry.
    HANDLE open_plugin(Plugin& plugin);
    std::intptr_t configure_plugin(Plugin& plugin);

    PluginRegistry& plugins() { return plugins_; }
    SettingsStore& settings() { return *settings_; }
    DialogEngine& dialogs() { return dialogs_; }
    Frontend& frontend() { return frontend_; }
    const HostOptions& options() const { return options_; }
    // The console changed size (a terminal front end follows its terminal):
    // GETFARRECT and the placing of dialogs follow.
    void set_console_size(int width, int height);

    // The service table as `plugin` received it at start-up (tests hand it to plug-in
    // code linked into the test program).
    far::PluginStartupInfo startup_info_for(const Plugin& plugin) const { return startup_info(plugin); }

    // What the plug-ins did, for tests.
    std::vector<HostMessage> messages() const;
    std::vector<ServiceCall> calls() const;
    std::vector<ProgressRecord> progress() const;
    bool quit_requested() const;
    int panel_redraws() const;

    // Plug-in faults this host caught (see host_violations.h). Each is also reported
    // at once, unless the test said it expects them.
    std::vector<std::string> violations() const;
    std::vector<std::string> take_violations();
    void expect_violations(bool expected);
    void violation(const std::string& what);

    // Every service but ACTL_SYNCHRO belongs to the host's main thread: the thread that
    // made the host and loads the plug-ins. False (and a violation recorded) elsewhere.
    bool on_main_thread(const char* service);
    // ACTL_SYNCHRO, from any thread: queued for the receiving plug-in, delivered as
    // ProcessSynchroEventW on the main thread while the host idles or a dialog or a
    // message box waits for the user.
    void queue_synchro(const GUID* plugin_id, void* param);
    // The main thread handles what is queued (the host's input wait does this).
    void deliver_synchro_events();
    // The host waits for input for `duration`, handling ACTL_SYNCHRO events as they
    // come; idle_until ends early once `done` holds (checked after each event and at
    // least every 50 ms) and tells whether it did.
    void idle(std::chrono::milliseconds duration);
    bool idle_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Events handed to a plug-in so far.
    int synchro_events_delivered() const;

    // After a quit went through: most services refuse from then on.
    bool manager_down() const;

    // The services, as the plug-ins' function table points at them.
    const wchar_t* get_msg(const GUID* plugin_id, std::intptr_t msg_id);
    std::intptr_t message(const GUID* plugin_id, const GUID* id, far::FARMESSAGEFLAGS flags,
                          const wchar_t* const* items, std::size_t items_number, std::intptr_t buttons_number);
    std::intptr_t adv_control(const GUID* plugin_id, far::ADVANCED_CONTROL_COMMANDS command, std::intptr_t param1,
                              void* param2);
    std::intptr_t panel_control(HANDLE panel, far::FILE_CONTROL_COMMANDS command, std::intptr_t param1,
                                void* param2);
    std::intptr_t plugins_control(HANDLE plugin, far::FAR_PLUGINS_CONTROL_COMMANDS command, std::intptr_t param1,
                                  void* param2);
    std::intptr_t settings_control(HANDLE settings, far::FAR_SETTINGS_CONTROL_COMMANDS command,
                                   std::intptr_t param1, void* param2);

private:
    struct SettingsSession;
    std::intptr_t settings_create(std::intptr_t location, far::FarSettingsCreate* create);
    std::intptr_t settings_subkey(SettingsSession& session, far::FAR_SETTINGS_CONTROL_COMMANDS command,
                                  const far::FarSettingsValue* value);

    void record(const char* service, std::intptr_t command, std::intptr_t param1);
    far::PluginStartupInfo startup_info(const Plugin& plugin) const;
    std::intptr_t plugin_information(Plugin* plugin, std::intptr_t size, void* buffer);
    std::intptr_t quit(std::intptr_t exit_code);
    std::intptr_t settings_get(SettingsSession& session, far::FarSettingsItem& item);
    std::intptr_t settings_set(SettingsSession& session, const far::FarSettingsItem& item);
    std::optional<KeyId> settings_key(const SettingsSession& session, std::size_t root);

    Frontend& frontend_;
    HostOptions options_;
    std::unique_ptr<SettingsStore> settings_;
    DialogEngine dialogs_;
    PluginRegistry plugins_;
    std::wstring load_error_;

    mutable std::mutex mutex_;  // guards what plug-in threads may touch below
    std::vector<HostMessage> messages_;
    std::vector<ServiceCall> calls_;
    std::vector<ProgressRecord> progress_;
    ProgressRecord progress_now_;
    bool quit_requested_ = false;
    bool manager_down_ = false;
    int panel_redraws_ = 0;
    std::thread::id main_thread_;
    std::vector<std::string> violations_;
    bool violations_expected_ = false;
    std::map<SettingsSession*, std::unique_ptr<SettingsSession>> settings_sessions_;
    struct SynchroEvent {
        GUID plugin;
        void* param;
    };
    std::deque<SynchroEvent> synchro_queue_;  // guarded by mutex_
    std::condition_variable synchro_queued_;
    int synchro_delivered_ = 0;
    far::FarStandardFunctions fsf_{};
};

}  // namespace farhost
