#include "stand_in_host.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/native_path.h"

namespace farhost {

namespace {

StandInHost* current_host = nullptr;

// ---- The function table the plug-ins call -----------------------------------------------

const wchar_t* WINAPI service_get_msg(const GUID* plugin_id, std::intptr_t msg_id) {
    return StandInHost::current().get_msg(plugin_id, msg_id);
}

std::intptr_t WINAPI service_message(const GUID* plugin_id, const GUID* id, far::FARMESSAGEFLAGS flags,
                                     const wchar_t*, const wchar_t* const* items, std::size_t items_number,
                                     std::intptr_t buttons_number) {
    return StandInHost::current().message(plugin_id, id, flags, items, items_number, buttons_number);
}

std::intptr_t WINAPI service_adv_control(const GUID* plugin_id, far::ADVANCED_CONTROL_COMMANDS command,
                                         std::intptr_t param1, void* param2) {
    return StandInHost::current().adv_control(plugin_id, command, param1, param2);
}

std::intptr_t WINAPI service_panel_control(HANDLE panel, far::FILE_CONTROL_COMMANDS command, std::intptr_t param1,
                                           void* param2) {
    return StandInHost::current().panel_control(panel, command, param1, param2);
}

std::intptr_t WINAPI service_plugins_control(HANDLE plugin, far::FAR_PLUGINS_CONTROL_COMMANDS command,
                                             std::intptr_t param1, void* param2) {
    return StandInHost::current().plugins_control(plugin, command, param1, param2);
}

std::intptr_t WINAPI service_settings_control(HANDLE settings, far::FAR_SETTINGS_CONTROL_COMMANDS command,
                                              std::intptr_t param1, void* param2) {
    return StandInHost::current().settings_control(settings, command, param1, param2);
}

HANDLE WINAPI service_dialog_init(const GUID* plugin_id, const GUID* id, std::intptr_t x1, std::intptr_t y1,
                                  std::intptr_t x2, std::intptr_t y2, const wchar_t* help_topic,
                                  const far::FarDialogItem* items, std::size_t items_number, std::intptr_t,
                                  far::FARDIALOGFLAGS flags, far::FARWINDOWPROC proc, void* param) {
    return StandInHost::current().dialogs().init(plugin_id, id, x1, y1, x2, y2, help_topic, items, items_number,
                                                 flags, proc, param);
}

std::intptr_t WINAPI service_dialog_run(HANDLE dialog) { return StandInHost::current().dialogs().run(dialog); }

void WINAPI service_dialog_free(HANDLE dialog) { StandInHost::current().dialogs().free(dialog); }

std::intptr_t WINAPI service_send_dlg_message(HANDLE dialog, std::intptr_t msg, std::intptr_t param1,
                                              void* param2) {
    return StandInHost::current().dialogs().send_message(dialog, msg, param1, param2);
}

std::intptr_t WINAPI service_def_dlg_proc(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2) {
    return StandInHost::current().dialogs().default_proc(dialog, msg, param1, param2);
}

const wchar_t* WINAPI service_point_to_name(const wchar_t* path) {
    if (!path) return nullptr;
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
    return name;
}

std::wstring folder_of(const std::wstring& path) {
    return platform::from_native_path(platform::to_native_path(path).parent_path());
}

HANDLE to_handle(const void* p) { return const_cast<void*>(p); }

}  // namespace

// One SCTL_CREATE .. SCTL_FREE use of the store by a plug-in. Returned strings and
// data stay valid until the session is freed, as the host promises.
struct StandInHost::SettingsSession {
    KeyId root = 0;
    std::vector<std::unique_ptr<std::wstring>> strings;
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> blobs;
};

StandInHost::StandInHost(Frontend& frontend, HostOptions options)
    : frontend_(frontend), options_(std::move(options)), dialogs_(frontend) {
    if (current_host) throw std::logic_error("only one stand-in host per process");
    current_host = this;
    if (!options_.profile_folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(platform::to_native_path(options_.profile_folder), error);
        const auto database = platform::to_native_path(options_.profile_folder) / "settings.db";
        settings_ = make_sqlite_settings_store(database.string());
    }
    if (!settings_) settings_ = make_memory_settings_store();
    dialogs_.set_console_size(options_.console.Right - options_.console.Left + 1,
                              options_.console.Bottom - options_.console.Top + 1);
    fsf_.StructSize = sizeof fsf_;
    fsf_.PointToName = service_point_to_name;
}

StandInHost::~StandInHost() {
    for (Plugin* plugin : plugins_.all())
        if (plugin->loaded) unload_plugin(plugin);
    current_host = nullptr;
}

StandInHost& StandInHost::current() {
    if (!current_host) throw std::logic_error("no stand-in host is running");
    return *current_host;
}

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
    Plugin* plugin = plugins_.find_by_path(module_path);
    if (plugin && plugin->loaded) return plugin;

    auto fresh = std::make_unique<Plugin>();
    Plugin& p = plugin ? *plugin : *fresh;
    p.module_path = module_path;
    if (!p.library.open(module_path)) {
        load_error_ = L"cannot load " + module_path + L": " + p.library.open_error();
        return nullptr;
    }
    p.get_global_info = p.library.function<far::GetGlobalInfoFn>("GetGlobalInfoW");
    p.set_startup_info = p.library.function<far::SetStartupInfoFn>("SetStartupInfoW");
    p.get_plugin_info = p.library.function<far::GetPluginInfoFn>("GetPluginInfoW");
    p.open = p.library.function<far::OpenFn>("OpenW");
    p.configure = p.library.function<far::ConfigureFn>("ConfigureW");
    p.exit = p.library.function<far::ExitFn>("ExitFARW");
    if (!p.get_global_info) {
        load_error_ = module_path + L" exports no GetGlobalInfoW";
        p.library.close();
        return nullptr;
    }

    far::GlobalInfo info{};
    info.StructSize = sizeof info;
    p.get_global_info(&info);
    p.title = info.Title ? info.Title : L"";
    p.description = info.Description ? info.Description : L"";
    p.author = info.Author ? info.Author : L"";
    p.global_info = info;
    p.global_info.Title = p.title.c_str();
    p.global_info.Description = p.description.c_str();
    p.global_info.Author = p.author.c_str();
    p.language = load_language_file(folder_of(module_path));
    p.loaded = true;
    if (!plugin) plugin = plugins_.add(std::move(fresh));

    if (plugin->set_startup_info) {
        const far::PluginStartupInfo startup = startup_info(*plugin);
        plugin->set_startup_info(&startup);
    }
    plugin->plugin_info = {};
    plugin->plugin_info.StructSize = sizeof(far::PluginInfo);
    if (plugin->get_plugin_info) plugin->get_plugin_info(&plugin->plugin_info);
    return plugin;
}

bool StandInHost::unload_plugin(Plugin* plugin) {
    if (!plugin || !plugins_.contains(plugin) || !plugin->loaded) return false;
    if (plugin->exit) {
        far::ExitInfo info{sizeof(far::ExitInfo)};
        plugin->exit(&info);
    }
    plugin->plugin_info = {};
    plugin->library.close();
    plugin->loaded = false;
    plugin->set_startup_info = nullptr;
    plugin->get_plugin_info = nullptr;
    plugin->open = nullptr;
    plugin->configure = nullptr;
    plugin->exit = nullptr;
    plugin->get_global_info = nullptr;
    return true;
}

HANDLE StandInHost::open_plugin(Plugin& plugin) {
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

// ---- Services -------------------------------------------------------------------------------

const wchar_t* StandInHost::get_msg(const GUID* plugin_id, std::intptr_t msg_id) {
    record("GetMsg", msg_id, 0);
    const Plugin* plugin = plugin_id ? plugins_.find(*plugin_id) : nullptr;
    if (!plugin || msg_id < 0 || static_cast<std::size_t>(msg_id) >= plugin->language.messages.size()) return L"";
    return plugin->language.messages[static_cast<std::size_t>(msg_id)].c_str();
}

std::intptr_t StandInHost::message(const GUID*, const GUID*, far::FARMESSAGEFLAGS flags,
                                   const wchar_t* const* items, std::size_t items_number,
                                   std::intptr_t buttons_number) {
    record("Message", static_cast<std::intptr_t>(flags), buttons_number);
    HostMessage box = make_message_box(flags, items, items_number, buttons_number);
    const std::intptr_t choice = frontend_.show_message(box);
    box.result = box.buttons.empty() ? -1 : choice;
    std::lock_guard lock(mutex_);
    messages_.push_back(box);
    return box.result;
}

std::intptr_t StandInHost::adv_control(const GUID*, far::ADVANCED_CONTROL_COMMANDS command, std::intptr_t param1,
                                       void* param2) {
    record("AdvControl", command, param1);
    switch (command) {
        case far::ACTL_GETFARMANAGERVERSION:
            if (!param2) return 0;
            *static_cast<far::VersionInfo*>(param2) = options_.version;
            return 1;
        case far::ACTL_GETFARRECT:
            if (!param2) return 0;
            *static_cast<SMALL_RECT*>(param2) = options_.console;
            return 1;
        case far::ACTL_SETPROGRESSSTATE: {
            std::lock_guard lock(mutex_);
            progress_now_.state = static_cast<far::TBPFLAG>(param1);
            progress_.push_back(progress_now_);
            return 1;
        }
        case far::ACTL_SETPROGRESSVALUE: {
            if (!param2) return 0;
            const auto* value = static_cast<const far::ProgressValue*>(param2);
            std::lock_guard lock(mutex_);
            progress_now_.completed = value->Completed;
            progress_now_.total = value->Total;
            progress_.push_back(progress_now_);
            return 1;
        }
        case far::ACTL_PROGRESSNOTIFY:
            return 1;
        case far::ACTL_QUIT: {
            std::lock_guard lock(mutex_);
            quit_requested_ = true;
            return 1;
        }
    }
    return 0;
}

std::intptr_t StandInHost::panel_control(HANDLE panel, far::FILE_CONTROL_COMMANDS command, std::intptr_t param1,
                                         void*) {
    record("PanelControl", command, param1);
    if (command != far::FCTL_REDRAWPANEL) return 0;
    if (panel != far::panel_active() && panel != far::panel_passive()) return 0;
    std::lock_guard lock(mutex_);
    ++panel_redraws_;
    return 1;
}

std::intptr_t StandInHost::plugins_control(HANDLE handle, far::FAR_PLUGINS_CONTROL_COMMANDS command,
                                           std::intptr_t param1, void* param2) {
    record("PluginsControl", command, param1);
    auto* plugin = static_cast<Plugin*>(handle);
    switch (command) {
        case far::PCTL_GETPLUGINS: {
            const std::vector<Plugin*> all = plugins_.all();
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
            if (param1 == far::PFM_GUID) return reinterpret_cast<std::intptr_t>(plugins_.find(*static_cast<GUID*>(param2)));
            if (param1 == far::PFM_MODULENAME)
                return reinterpret_cast<std::intptr_t>(plugins_.find_by_path(static_cast<const wchar_t*>(param2)));
            return 0;
        case far::PCTL_UNLOADPLUGIN:
            return unload_plugin(plugin) ? 1 : 0;
        case far::PCTL_FORCEDLOADPLUGIN:
        case far::PCTL_LOADPLUGIN:
            if (param1 != far::PLT_PATH || !param2) return 0;
            return reinterpret_cast<std::intptr_t>(load_plugin(static_cast<const wchar_t*>(param2)));
    }
    return 0;
}

// The host's answer lays out, in the caller's buffer: FarGetPluginInformation,
// PluginInfo, GlobalInfo, then the strings they point at.
std::intptr_t StandInHost::plugin_information(Plugin* plugin, std::intptr_t size, void* buffer) {
    if (!plugin || !plugins_.contains(plugin)) return 0;

    auto text_bytes = [](const std::wstring& s) { return (s.size() + 1) * sizeof(wchar_t); };
    const std::size_t needed = sizeof(far::FarGetPluginInformation) + sizeof(far::PluginInfo) +
                               sizeof(far::GlobalInfo) + text_bytes(plugin->module_path) +
                               text_bytes(plugin->title) + text_bytes(plugin->description) +
                               text_bytes(plugin->author);
    if (!buffer || size < static_cast<std::intptr_t>(needed)) return static_cast<std::intptr_t>(needed);
    auto* info = static_cast<far::FarGetPluginInformation*>(buffer);
    if (info->StructSize < sizeof(far::FarGetPluginInformation)) return 0;

    auto* bytes = static_cast<char*>(buffer);
    std::size_t at = sizeof(far::FarGetPluginInformation);
    auto* pinfo = reinterpret_cast<far::PluginInfo*>(bytes + at);
    at += sizeof(far::PluginInfo);
    auto* ginfo = reinterpret_cast<far::GlobalInfo*>(bytes + at);
    at += sizeof(far::GlobalInfo);
    auto put = [&](const std::wstring& s) {
        auto* out = reinterpret_cast<wchar_t*>(bytes + at);
        std::memcpy(out, s.c_str(), text_bytes(s));
        at += text_bytes(s);
        return out;
    };

    *pinfo = plugin->plugin_info;  // menu strings stay the plug-in's own
    pinfo->StructSize = sizeof(far::PluginInfo);
    *ginfo = plugin->global_info;
    info->StructSize = sizeof(far::FarGetPluginInformation);
    info->ModuleName = put(plugin->module_path);
    info->Flags = plugin->loaded ? far::FPF_LOADED : 0;
    info->PInfo = pinfo;
    info->GInfo = ginfo;
    ginfo->Title = put(plugin->title);
    ginfo->Description = put(plugin->description);
    ginfo->Author = put(plugin->author);
    return static_cast<std::intptr_t>(needed);
}

std::intptr_t StandInHost::settings_control(HANDLE handle, far::FAR_SETTINGS_CONTROL_COMMANDS command,
                                            std::intptr_t param1, void* param2) {
    record("SettingsControl", command, param1);
    // Plug-ins may use the store from their own threads; one request at a time.
    std::lock_guard lock(mutex_);
    if (command == far::SCTL_CREATE) {
        auto* create = static_cast<far::FarSettingsCreate*>(param2);
        if (!create || create->StructSize < sizeof(far::FarSettingsCreate) || param1 != far::PSL_ROAMING) return 0;
        const std::optional<KeyId> root = settings_->root(create->Guid);
        if (!root) return 0;
        auto session = std::make_unique<SettingsSession>();
        session->root = *root;
        SettingsSession* raw = session.get();
        settings_sessions_[raw] = std::move(session);
        create->Handle = to_handle(raw);
        return 1;
    }

    auto it = settings_sessions_.find(static_cast<SettingsSession*>(handle));
    if (it == settings_sessions_.end()) return 0;
    SettingsSession* session = it->second.get();
    if (command == far::SCTL_FREE) {
        settings_sessions_.erase(it);
        return 1;
    }

    switch (command) {
        case far::SCTL_GET:
            return param2 ? settings_get(*session, *static_cast<far::FarSettingsItem*>(param2)) : 0;
        case far::SCTL_SET:
            return param2 ? settings_set(*session, *static_cast<const far::FarSettingsItem*>(param2)) : 0;
        case far::SCTL_OPENSUBKEY:
        case far::SCTL_CREATESUBKEY: {
            const auto* value = static_cast<const far::FarSettingsValue*>(param2);
            if (!value || !value->Value) return 0;
            const KeyId parent = value->Root == 0 ? session->root : static_cast<KeyId>(value->Root);
            if (!settings_->belongs_to(parent, session->root)) return 0;
            const std::optional<KeyId> key = command == far::SCTL_OPENSUBKEY
                                                 ? settings_->open_subkey(parent, value->Value)
                                                 : settings_->create_subkey(parent, value->Value);
            return key ? static_cast<std::intptr_t>(*key) : 0;
        }
        default:
            return 0;
    }
}

std::intptr_t StandInHost::settings_get(SettingsSession& session, far::FarSettingsItem& item) {
    if (item.StructSize < sizeof(far::FarSettingsItem) || !item.Name) return 0;
    const KeyId key = item.Root == 0 ? session.root : static_cast<KeyId>(item.Root);
    if (!settings_->belongs_to(key, session.root)) return 0;
    const std::optional<SettingValue> value = settings_->get(key, item.Name);
    if (!value || value->type != item.Type) return 0;
    switch (item.Type) {
        case far::FST_QWORD:
            item.Value.Number = value->number;
            return 1;
        case far::FST_STRING:
            session.strings.push_back(std::make_unique<std::wstring>(value->text));
            item.Value.String = session.strings.back()->c_str();
            return 1;
        case far::FST_DATA:
            session.blobs.push_back(std::make_unique<std::vector<std::uint8_t>>(value->data));
            item.Value.Data.Size = session.blobs.back()->size();
            item.Value.Data.Data = session.blobs.back()->data();
            return 1;
        default:
            return 0;
    }
}

std::intptr_t StandInHost::settings_set(SettingsSession& session, const far::FarSettingsItem& item) {
    if (item.StructSize < sizeof(far::FarSettingsItem) || !item.Name) return 0;
    const KeyId key = item.Root == 0 ? session.root : static_cast<KeyId>(item.Root);
    if (!settings_->belongs_to(key, session.root)) return 0;
    SettingValue value;
    value.type = item.Type;
    switch (item.Type) {
        case far::FST_QWORD:
            value.number = item.Value.Number;
            break;
        case far::FST_STRING:
            if (!item.Value.String) return 0;
            value.text = item.Value.String;
            break;
        case far::FST_DATA: {
            const auto* data = static_cast<const std::uint8_t*>(item.Value.Data.Data);
            if (!data && item.Value.Data.Size) return 0;
            value.data.assign(data, data + item.Value.Data.Size);
            break;
        }
        default:
            return 0;
    }
    return settings_->set(key, item.Name, value) ? 1 : 0;
}

}  // namespace farhost
