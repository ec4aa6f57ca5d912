#include "stand_in_host.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "platform/native_path.h"
#include "settings_session.h"
#include "struct_size.h"

namespace farhost {

namespace {

// The one live host: set by the constructor, cleared by the destructor, and read by every service
// function through current().
StandInHost* current_host = nullptr;

// ---- The function table the plug-ins call -----------------------------------------------

// The host when the call comes from its main thread, else null (a violation recorded).
StandInHost* host_for(const char* service) {
    // current() throws when no host exists, so the thread check below only runs against a live
    // host.
    StandInHost& host = StandInHost::current();
    return host.on_main_thread(service) ? &host : nullptr;
}

const wchar_t* WINAPI service_get_msg(const GUID* plugin_id, std::intptr_t msg_id) {
    StandInHost* host = host_for("GetMsg");
    // An empty string rather than null when refused, so the caller always gets something it can
    // read.
    return host ? host->get_msg(plugin_id, msg_id) : L"";
}

std::intptr_t WINAPI service_message(const GUID* plugin_id, const GUID* id, far::FARMESSAGEFLAGS flags,
                                     const wchar_t*, const wchar_t* const* items, std::size_t items_number,
                                     std::intptr_t buttons_number) {
    StandInHost* host = host_for("Message");
    return host ? host->message(plugin_id, id, flags, items, items_number, buttons_number) : -1;
}

std::intptr_t WINAPI service_adv_control(const GUID* plugin_id, far::ADVANCED_CONTROL_COMMANDS command,
                                         std::intptr_t param1, void* param2) {
    // Skips host_for, so worker threads can post without a violation; queue_synchro takes mutex_
    // itself.
    if (command == far::ACTL_SYNCHRO) {  // the one service for any thread
        StandInHost::current().queue_synchro(plugin_id, param2);
        return 0;
    }
    StandInHost* host = host_for("AdvControl");
    return host ? host->adv_control(plugin_id, command, param1, param2) : 0;
}

std::intptr_t WINAPI service_panel_control(HANDLE panel, far::FILE_CONTROL_COMMANDS command, std::intptr_t param1,
                                           void* param2) {
    StandInHost* host = host_for("PanelControl");
    return host ? host->panel_control(panel, command, param1, param2) : 0;
}

std::intptr_t WINAPI service_plugins_control(HANDLE plugin, far::FAR_PLUGINS_CONTROL_COMMANDS command,
                                             std::intptr_t param1, void* param2) {
    StandInHost* host = host_for("PluginsControl");
    return host ? host->plugins_control(plugin, command, param1, param2) : 0;
}

std::intptr_t WINAPI service_settings_control(HANDLE settings, far::FAR_SETTINGS_CONTROL_COMMANDS command,
                                              std::intptr_t param1, void* param2) {
    StandInHost* host = host_for("SettingsControl");
    return host ? host->settings_control(settings, command, param1, param2) : 0;
}

HANDLE WINAPI service_dialog_init(const GUID* plugin_id, const GUID* id, std::intptr_t x1, std::intptr_t y1,
                                  std::intptr_t x2, std::intptr_t y2, const wchar_t* help_topic,
                                  const far::FarDialogItem* items, std::size_t items_number, std::intptr_t,
                                  far::FARDIALOGFLAGS flags, far::FARWINDOWPROC proc, void* param) {
    StandInHost* host = host_for("DialogInit");
    // After a quit, or for a GUID the registry does not know, the plug-in gets the invalid handle,
    // so every dialog made here belongs to a registered plug-in.
    if (!host || host->manager_down()) return far::invalid_handle();
    if (!plugin_id || !host->plugins().find(*plugin_id)) return far::invalid_handle();
    return host->dialogs().init(plugin_id, id, x1, y1, x2, y2, help_topic, items, items_number, flags, proc,
                                param);
}

std::intptr_t WINAPI service_dialog_run(HANDLE dialog) {
    StandInHost* host = host_for("DialogRun");
    return host && !host->manager_down() ? host->dialogs().run(dialog) : -1;
}

void WINAPI service_dialog_free(HANDLE dialog) {
    // Freeing is still allowed after a quit, so dialogs made earlier can be released.
    if (StandInHost* host = host_for("DialogFree")) host->dialogs().free(dialog);
}

std::intptr_t WINAPI service_send_dlg_message(HANDLE dialog, std::intptr_t msg, std::intptr_t param1,
                                              void* param2) {
    StandInHost* host = host_for("SendDlgMessage");
    return host ? host->dialogs().send_message(dialog, msg, param1, param2) : 0;
}

std::intptr_t WINAPI service_def_dlg_proc(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2) {
    StandInHost* host = host_for("DefDlgProc");
    return host ? host->dialogs().default_proc(dialog, msg, param1, param2) : 0;
}

// Returns a pointer into the caller's own buffer, just past the last backslash, slash or colon:
// L"C:\\dir\\a.txt" gives L"a.txt", and L"C:" gives the terminating nul, an empty name.
const wchar_t* WINAPI service_point_to_name(const wchar_t* path) {
    if (!path) return nullptr;
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
    return name;
}

// Goes through the native path form so the parent folder is found by the filesystem library's
// rules; the language file is looked up there.
std::wstring folder_of(const std::wstring& path) {
    return platform::from_native_path(platform::to_native_path(path).parent_path());
}

}  // namespace

StandInHost::StandInHost(Frontend& frontend, HostOptions options)
    : frontend_(frontend), options_(std::move(options)), dialogs_(frontend) {
    // A second host throws before it takes over, so the first one stays current; its destructor
    // does not run, so current_host is untouched.
    if (current_host) throw std::logic_error("only one stand-in host per process");
    current_host = this;
    // The constructing thread is the main thread for every later on_main_thread check.
    main_thread_ = std::this_thread::get_id();
    if (!options_.profile_folder.empty()) {
        std::error_code error;
        // Errors are ignored here; if no store can be made, settings_ stays null and the memory
        // store below takes over.
        std::filesystem::create_directories(platform::to_native_path(options_.profile_folder), error);
        const auto database = platform::to_native_path(options_.profile_folder) / "settings.db";
        settings_ = make_sqlite_settings_store(database.string());
    }
    if (!settings_) settings_ = make_memory_settings_store();
    // The dialog engine calls this while it waits for input, so ACTL_SYNCHRO events reach plug-ins
    // during modal dialogs too.
    dialogs_.set_idle_hook([this] { deliver_synchro_events(); });
    // The bounds are inclusive: the default 0..79 by 0..24 gives 80 by 25.
    dialogs_.set_console_size(options_.console.Right - options_.console.Left + 1,
                              options_.console.Bottom - options_.console.Top + 1);
    // Only PointToName is filled; every other entry stays null from the value-initialised fsf_.
    fsf_.StructSize = sizeof fsf_;
    fsf_.PointToName = service_point_to_name;
}

StandInHost::~StandInHost() {
    // Each plug-in still loaded gets ExitFARW before its module is closed.
    for (Plugin* plugin : plugins_.all())
        if (plugin->loaded) unload_plugin(plugin);
    // The host would keep that plug-in's database locked for the rest of the session.
    if (!settings_sessions_.empty()) violation("SettingsControl: a settings handle was never freed");
    // Cleared last, so a new host can be made after this one is gone.
    current_host = nullptr;
}

void StandInHost::set_console_size(int width, int height) {
    // Clamped to 1..0x7FFF so that width - 1 fits in int16: 100000 becomes 32767 (Right 32766),
    // and 0 becomes 1 (Right 0).
    width = std::clamp(width, 1, 0x7FFF);
    height = std::clamp(height, 1, 0x7FFF);
    options_.console = {0, 0, static_cast<std::int16_t>(width - 1), static_cast<std::int16_t>(height - 1)};
    dialogs_.set_console_size(width, height);
}

StandInHost& StandInHost::current() {
    if (!current_host) throw std::logic_error("no stand-in host is running");
    return *current_host;
}

// ModuleName points into plugin.module_path and stays valid only while that string is unchanged;
// every plug-in gets the same FSF table.
far::PluginStartupInfo StandInHost::startup_info(const Plugin& plugin) const {
    far::PluginStartupInfo info{};
    info.StructSize = sizeof info;
    info.ModuleName = plugin.module_path.c_str();
    info.Message = service_message;
    info.GetMsg = service_get_msg;
    info.PanelControl = service_panel_control;
    info.FSF = const_cast<far::FarStandardFunctions*>(&fsf_);
    info.AdvControl = service_adv_control;
    info.DialogInit = service_dialog_init;
    info.DialogRun = service_dialog_run;
    info.DialogFree = service_dialog_free;
    info.SendDlgMessage = service_send_dlg_message;
    info.DefDlgProc = service_def_dlg_proc;
    info.PluginsControl = service_plugins_control;
    info.SettingsControl = service_settings_control;
    return info;
}

Plugin* StandInHost::load_plugin(const std::wstring& module_path) {
    if (!on_main_thread("load a plug-in")) return nullptr;
    // A record left by an earlier unload is reused, so a Plugin pointer handed out before stays
    // the same object across a reload.
    Plugin* plugin = plugins_.find_by_path(module_path);
    if (plugin && plugin->loaded) return plugin;

    auto fresh = std::make_unique<Plugin>();
    // A new record joins the registry only after every check passes, so a failed load adds
    // nothing.
    Plugin& p = plugin ? *plugin : *fresh;
    p.module_path = module_path;
    if (!p.library.open(module_path)) {
        load_error_ = L"cannot load " + module_path + L": " + p.library.open_error();
        return nullptr;
    }
    // Missing exports come back null; each one is checked before it is called.
    p.get_global_info = p.library.function<far::GetGlobalInfoFn>("GetGlobalInfoW");
    p.set_startup_info = p.library.function<far::SetStartupInfoFn>("SetStartupInfoW");
    p.get_plugin_info = p.library.function<far::GetPluginInfoFn>("GetPluginInfoW");
    p.open = p.library.function<far::OpenFn>("OpenW");
    p.configure = p.library.function<far::ConfigureFn>("ConfigureW");
    p.exit = p.library.function<far::ExitFn>("ExitFARW");
    p.process_synchro_event = p.library.function<far::ProcessSynchroEventFn>("ProcessSynchroEventW");
    // GetGlobalInfoW is the only export required; without it the module is closed at once.
    if (!p.get_global_info) {
        load_error_ = module_path + L" exports no GetGlobalInfoW";
        p.library.close();
        return nullptr;
    }

    far::GlobalInfo info{};
    info.StructSize = sizeof info;
    p.get_global_info(&info);
    // A GUID the host already knows from another module: the new one is let go
    // without its start-up, and nothing is shown.
    for (const Plugin* other : plugins_.all()) {
        // Compared against every other record, loaded or not, so even an unloaded plug-in's GUID
        // blocks a newcomer.
        if (other != &p && other->global_info.Guid == info.Guid) {
            load_error_ = module_path + L" has the GUID of " + other->module_path;
            p.library.close();
            return nullptr;
        }
    }
    // The strings are copied into the Plugin and global_info is repointed at the copies, so the
    // stored info never refers to the module's memory.
    p.title = info.Title ? info.Title : L"";
    p.description = info.Description ? info.Description : L"";
    p.author = info.Author ? info.Author : L"";
    p.global_info = info;
    p.global_info.Title = p.title.c_str();
    p.global_info.Description = p.description.c_str();
    p.global_info.Author = p.author.c_str();
    p.language = load_language_file(folder_of(module_path), options_.language.empty() ? language_from_environment() : options_.language);
    p.loaded = true;
    // Registered before SetStartupInfoW, so services the plug-in calls from there can already find
    // it by GUID.
    if (!plugin) plugin = plugins_.add(std::move(fresh));

    if (plugin->set_startup_info) {
        const far::PluginStartupInfo startup = startup_info(*plugin);
        plugin->set_startup_info(&startup);
    }
    // Reset and sized before GetPluginInfoW; without that export the record keeps an empty
    // PluginInfo.
    plugin->plugin_info = {};
    plugin->plugin_info.StructSize = sizeof(far::PluginInfo);
    if (plugin->get_plugin_info) plugin->get_plugin_info(&plugin->plugin_info);
    return plugin;
}

bool StandInHost::unload_plugin(Plugin* plugin) {
    // False for null, unknown or already unloaded records, so a second unload does not call
    // ExitFARW again.
    if (!plugin || !plugins_.contains(plugin) || !plugin->loaded) return false;
    if (plugin->exit) {
        far::ExitInfo info{sizeof(far::ExitInfo)};
        plugin->exit(&info);
    }
    plugin->plugin_info = {};
    // The record stays in the registry for reuse by load_plugin; every entry point is cleared
    // because it would point into the closed module.
    plugin->library.close();
    plugin->loaded = false;
    plugin->set_startup_info = nullptr;
    plugin->get_plugin_info = nullptr;
    plugin->open = nullptr;
    plugin->configure = nullptr;
    plugin->exit = nullptr;
    plugin->process_synchro_event = nullptr;
    plugin->get_global_info = nullptr;
    return true;
}

HANDLE StandInHost::open_plugin(Plugin& plugin) {
    // Null when the plug-in is unloaded or exports no OpenW.
    if (!plugin.loaded || !plugin.open) return nullptr;
    far::OpenInfo info{sizeof(far::OpenInfo), far::OPEN_PLUGINSMENU, &plugin.global_info.Guid, 0};
    return plugin.open(&info);
}

std::intptr_t StandInHost::configure_plugin(Plugin& plugin) {
    if (!plugin.loaded || !plugin.configure) return 0;
    far::ConfigureInfo info{sizeof(far::ConfigureInfo), &plugin.global_info.Guid};
    return plugin.configure(&info);
}

void StandInHost::record(const char* service, std::intptr_t command, std::intptr_t param1) {
    // Under the lock because queue_synchro records from any thread.
    std::lock_guard lock(mutex_);
    calls_.push_back({service, command, param1});
}

std::vector<HostMessage> StandInHost::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<ServiceCall> StandInHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<ProgressRecord> StandInHost::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

bool StandInHost::quit_requested() const {
    std::lock_guard lock(mutex_);
    return quit_requested_;
}

int StandInHost::panel_redraws() const {
    std::lock_guard lock(mutex_);
    return panel_redraws_;
}

std::vector<std::string> StandInHost::violations() const {
    std::lock_guard lock(mutex_);
    return violations_;
}

std::vector<std::string> StandInHost::take_violations() {
    std::lock_guard lock(mutex_);
    // Hands back the list and leaves it empty, so each violation is taken only once.
    return std::exchange(violations_, {});
}

void StandInHost::expect_violations(bool expected) {
    std::lock_guard lock(mutex_);
    violations_expected_ = expected;
}

void StandInHost::violation(const std::string& what) {
    bool expected = false;
    {
        std::lock_guard lock(mutex_);
        violations_.push_back(what);
        expected = violations_expected_;
    }
    // Reported outside the lock, so report_violation never runs while mutex_ is held.
    if (!expected) report_violation(what);
}

bool StandInHost::on_main_thread(const char* service) {
    if (std::this_thread::get_id() == main_thread_) return true;
    violation(std::string(service) + " called from a thread other than the host's main thread");
    return false;
}

void StandInHost::queue_synchro(const GUID* plugin_id, void* param) {
    // Recorded even when plugin_id is null; such an event is then dropped.
    record("AdvControl", far::ACTL_SYNCHRO, 0);
    if (!plugin_id) return;
    {
        std::lock_guard lock(mutex_);
        synchro_queue_.push_back({*plugin_id, param});
    }
    // Wakes idle_until as soon as something is queued instead of at its next 50 ms check.
    synchro_queued_.notify_all();
}

void StandInHost::deliver_synchro_events() {
    if (!on_main_thread("ProcessSynchroEventW delivery")) return;
    for (;;) {
        SynchroEvent event{};
        {
            std::lock_guard lock(mutex_);
            // One event is taken per pass and the lock is released before the plug-in runs, so
            // ProcessSynchroEventW can queue more events (handled in this same loop) or call
            // services that take mutex_.
            if (synchro_queue_.empty()) return;
            event = synchro_queue_.front();
            synchro_queue_.pop_front();
        }
        // Plug-ins without the export (or no longer loaded) never get it.
        Plugin* plugin = plugins_.find(event.plugin);
        // Such events are dropped for good, not kept for a later load.
        if (!plugin || !plugin->loaded || !plugin->process_synchro_event) continue;
        far::ProcessSynchroEventInfo info{sizeof(far::ProcessSynchroEventInfo), far::SE_COMMONSYNCHRO, event.param};
        plugin->process_synchro_event(&info);
        std::lock_guard lock(mutex_);
        ++synchro_delivered_;
    }
}

void StandInHost::idle(std::chrono::milliseconds duration) {
    // done never holds, so this runs for the whole duration.
    idle_until([] { return false; }, duration);
}

bool StandInHost::idle_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Delivery comes before the done check, so a condition set by an event is seen in the same
        // pass.
        deliver_synchro_events();
        if (done()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::unique_lock lock(mutex_);
        // Waits at most 50 ms or until the deadline, and ends early when the queue is non-empty: a
        // 120 ms timeout with nothing queued waits 50, 50, then 20 ms.
        synchro_queued_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(deadline - now,
                                                                                    std::chrono::milliseconds(50)),
                                 [this] { return !synchro_queue_.empty(); });
    }
}

int StandInHost::synchro_events_delivered() const {
    std::lock_guard lock(mutex_);
    return synchro_delivered_;
}

bool StandInHost::manager_down() const {
    std::lock_guard lock(mutex_);
    return manager_down_;
}

// ---- Services -------------------------------------------------------------------------------

const wchar_t* StandInHost::get_msg(const GUID* plugin_id, std::intptr_t msg_id) {
    record("GetMsg", msg_id, 0);
    const Plugin* plugin = plugin_id ? plugins_.find(*plugin_id) : nullptr;
    // No plug-in, or a language file with no messages, gives "" without a violation.
    if (!plugin || plugin->language.messages.empty()) return L"";
    // Valid ids run from 0 to size - 1: with 3 messages, id 3 or -1 is a violation and answers "".
    if (msg_id < 0 || static_cast<std::size_t>(msg_id) >= plugin->language.messages.size()) {
        // The host shows a modal warning here (OK / Quit) before answering "".
        violation("GetMsg: message id " + std::to_string(msg_id) + " is past the end of the language file (" +
                  std::to_string(plugin->language.messages.size()) + " messages)");
        return L"";
    }
    return plugin->language.messages[static_cast<std::size_t>(msg_id)].c_str();
}

std::intptr_t StandInHost::message(const GUID*, const GUID*, far::FARMESSAGEFLAGS flags,
                                   const wchar_t* const* items, std::size_t items_number,
                                   std::intptr_t buttons_number) {
    record("Message", static_cast<std::intptr_t>(flags), buttons_number);
    // -1 when there are no items or after a quit.
    if (!items || manager_down()) return -1;
    // Unless ALLINONE or ERRORTYPE is set, a title and at least one line are needed.
    if (!(flags & (far::FMSG_ALLINONE | far::FMSG_ERRORTYPE)) && items_number < 2) return -1;
    // Buttons must fit in the lines after the title: with 3 items, 2 buttons are accepted and 3
    // are a violation.
    if (!(flags & (far::FMSG_ALLINONE | far::FMSG_MB_MASK)) && buttons_number > 0 &&
        static_cast<std::size_t>(buttons_number) > items_number - 1) {
        // The host takes the last lines as buttons without checking: it reads past
        // the caller's array.
        violation("Message: " + std::to_string(buttons_number) + " buttons but only " +
                  std::to_string(items_number) + " lines, the title included");
        return -1;
    }
    HostMessage box = make_message_box(flags, items, items_number, buttons_number);
    // Only a box with buttons waits, so pending events are delivered first.
    if (!box.buttons.empty()) deliver_synchro_events();  // the box waits for input
    // A box without buttons is drawn and left on the screen; the call returns at once.
    const std::intptr_t choice = frontend_.show_message(box);
    // A box without buttons answers -1, whatever the front end returned.
    box.result = box.buttons.empty() ? -1 : choice;
    std::lock_guard lock(mutex_);
    messages_.push_back(box);
    return box.result;
}

std::intptr_t StandInHost::adv_control(const GUID* plugin_id, far::ADVANCED_CONTROL_COMMANDS command, std::intptr_t param1,
                                       void* param2) {
    // Recorded before the switch, so refused and unknown commands still show up in calls().
    record("AdvControl", command, param1);
    switch (command) {
        case far::ACTL_GETFARMANAGERVERSION:
            // Answers 1 even when param2 is null.
            if (param2) *static_cast<far::VersionInfo*>(param2) = options_.version;
            return 1;
        case far::ACTL_GETFARRECT:
            if (!param2) return 0;
            *static_cast<SMALL_RECT*>(param2) = options_.console;
            return 1;
        case far::ACTL_SETPROGRESSSTATE: {
            std::lock_guard lock(mutex_);
            // Each change appends a snapshot of the whole state, so tests see the sequence of
            // states and values.
            progress_now_.state = static_cast<far::TBPFLAG>(param1);
            progress_.push_back(progress_now_);
            return 1;
        }
        case far::ACTL_SETPROGRESSVALUE: {
            const auto* value = static_cast<const far::ProgressValue*>(param2);
            // StructSize must be at least sizeof(ProgressValue) and at most 65536, otherwise the
            // call answers 0.
            if (!value || !struct_size_ok(value->StructSize, sizeof(far::ProgressValue))) return 0;
            std::lock_guard lock(mutex_);
            progress_now_.completed = value->Completed;
            progress_now_.total = value->Total;
            // Setting a value makes the progress visible: NOPROGRESS and INDETERMINATE become
            // NORMAL, while any other state is kept.
            if (progress_now_.state == far::TBPS_NOPROGRESS || progress_now_.state == far::TBPS_INDETERMINATE)
                progress_now_.state = far::TBPS_NORMAL;
            progress_.push_back(progress_now_);
            return 1;
        }
        case far::ACTL_PROGRESSNOTIFY:
            return manager_down() ? 0 : 1;
        case far::ACTL_QUIT:
            if (manager_down()) return 0;
            return quit(param1);
        // The service table handles this before the thread check; this case serves direct calls to
        // adv_control.
        case far::ACTL_SYNCHRO:  // handled before the main-thread check
            queue_synchro(plugin_id, param2);
            return 0;
    }
    return 0;
}

// No confirmation: every open dialog gets Esc, top first; one that stays open
// abandons the quit, silently. The call says TRUE either way.
std::intptr_t StandInHost::quit(std::intptr_t) {
    // If a dialog stays open, the quit is dropped and neither flag changes.
    if (!dialogs_.escape_all()) return 1;
    std::lock_guard lock(mutex_);
    quit_requested_ = true;
    // From here on manager_down makes most services refuse.
    manager_down_ = true;
    return 1;
}

std::intptr_t StandInHost::panel_control(HANDLE panel, far::FILE_CONTROL_COMMANDS command, std::intptr_t param1,
                                         void*) {
    record("PanelControl", command, param1);
    if (manager_down()) return 0;
    // Only FCTL_REDRAWPANEL on the active or passive panel is counted; everything else answers 0.
    if (command != far::FCTL_REDRAWPANEL) return 0;
    if (panel != far::panel_active() && panel != far::panel_passive()) return 0;
    std::lock_guard lock(mutex_);
    ++panel_redraws_;
    return 1;
}

std::intptr_t StandInHost::plugins_control(HANDLE handle, far::FAR_PLUGINS_CONTROL_COMMANDS command,
                                           std::intptr_t param1, void* param2) {
    record("PluginsControl", command, param1);
    // The handle is taken as the Plugin pointer that PCTL_GETPLUGINS or PCTL_FINDPLUGIN gave out.
    auto* plugin = static_cast<Plugin*>(handle);
    switch (command) {
        case far::PCTL_GETPLUGINS: {
            const std::vector<Plugin*> all = plugins_.all();
            // Always answers the total, unloaded records included, but writes at most param1
            // handles: with 5 plug-ins and param1 2, two are written and 5 is returned.
            if (param1 > 0 && param2) {
                auto* handles = static_cast<HANDLE*>(param2);
                const std::size_t n = std::min(all.size(), static_cast<std::size_t>(param1));
                for (std::size_t i = 0; i < n; ++i) handles[i] = all[i];
            }
            return static_cast<std::intptr_t>(all.size());
        }
        case far::PCTL_GETPLUGININFORMATION:
            return plugin_information(plugin, param1, param2);
        case far::PCTL_FINDPLUGIN:
            if (!param2) return 0;
            // The Plugin pointer is returned as an integer, so a plug-in that is not found gives
            // 0.
            if (param1 == far::PFM_GUID) return reinterpret_cast<std::intptr_t>(plugins_.find(*static_cast<GUID*>(param2)));
            if (param1 == far::PFM_MODULENAME)
                return reinterpret_cast<std::intptr_t>(plugins_.find_by_path(static_cast<const wchar_t*>(param2)));
            return 0;
        case far::PCTL_UNLOADPLUGIN:
            // Answers 1 even when unload_plugin refused.
            unload_plugin(plugin);
            return 1;
        case far::PCTL_FORCEDLOADPLUGIN:
        case far::PCTL_LOADPLUGIN:
            // Forced and normal loads are handled alike, and only by path; a failed load returns 0
            // and sets load_error().
            if (param1 != far::PLT_PATH || !param2) return 0;
            return reinterpret_cast<std::intptr_t>(load_plugin(static_cast<const wchar_t*>(param2)));
    }
    return 0;
}

}  // namespace farhost
