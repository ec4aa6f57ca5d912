// Runs plug-in code linked into the test program against a stand-in host, exactly as
// the loaded module runs it: the real Tarvine module is loaded (so the host knows the
// plug-in's GUID and language file) and the code linked here gets the service table
// the module got. The folder where the code looks for files beside its module can be
// moved to a test's own folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/native_path.h"
#include "settings/global_settings.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "stand_in_host.h"
#include "support/test_paths.h"

namespace testing_host {

// A tag no other test process uses at the same time: ctest runs test cases in
// parallel processes, each counting its temporary folders from 0.
inline std::string unique_tag(const std::string& tag) {
    std::random_device random;
    const std::uint64_t id = (std::uint64_t{random()} << 32) ^ random();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(id));
    return tag + "-" + hex;
}

// A front end whose user never answers.
class NoUser final : public farhost::Frontend {
public:
    std::intptr_t show_message(const farhost::HostMessage&) override { return -1; }
};

// The per-user configuration folder (where the POSIX build keeps its protection key)
// moved into a test folder for the lifetime of the object.
class ScopedConfigFolder {
public:
    explicit ScopedConfigFolder(const std::wstring& folder) {
#ifndef _WIN32
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous_ = old;
        setenv("XDG_CONFIG_HOME", platform::to_native_path(folder).c_str(), 1);
#else
        (void)folder;
#endif
    }
    ~ScopedConfigFolder() {
#ifndef _WIN32
        if (previous_)
            setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
#endif
    }
    ScopedConfigFolder(const ScopedConfigFolder&) = delete;
    ScopedConfigFolder& operator=(const ScopedConfigFolder&) = delete;

private:
    std::optional<std::string> previous_;
};

class CoreInHost {
public:
    explicit CoreInHost(const std::string& tag, farhost::Frontend* frontend = nullptr,
                        far::VersionInfo host_version = farhost::HostOptions{}.version)
        : CoreInHost(tag, frontend, english_host(host_version)) {}

    // A host with the given options (console, language, version); its profile lives in
    // the test's folder.
    CoreInHost(const std::string& tag, farhost::Frontend* frontend, farhost::HostOptions options)
        : folder_(testing_paths::make_temp_folder(unique_tag(tag))),
          config_(folder_ + separator() + L"config"),
          host_(frontend ? *frontend : user_, options_for(folder_, std::move(options))) {
        tarvine::global_settings() = {};
        tarvine_ = host_.load_plugin(testing_paths::tarvine_module());
        if (!tarvine_) throw std::runtime_error("the Tarvine module did not load");
        attach(testing_paths::tarvine_module());
    }

    ~CoreInHost() {
        tarvine::copy_host_api(far::PluginStartupInfo{});
        tarvine::global_settings() = {};
        std::error_code ignored;
        std::filesystem::remove_all(platform::to_native_path(folder_), ignored);
    }

    CoreInHost(const CoreInHost&) = delete;
    CoreInHost& operator=(const CoreInHost&) = delete;

    // Hands the code linked here the service table, with `module_name` as the path of
    // its module (where it looks for its catalogue file).
    void attach(const std::wstring& module_name) {
        module_name_ = module_name;
        far::PluginStartupInfo info = host_.startup_info_for(*tarvine_);
        info.ModuleName = module_name_.c_str();
        tarvine::copy_host_api(info);
    }

    // A module path inside this test's own folder.
    std::wstring module_in_test_folder() const { return folder_ + separator() + L"Tarvine.dll"; }

    farhost::StandInHost& host() { return host_; }
    farhost::SettingsStore& store() { return host_.settings(); }

    // A value as the host's store holds it, under the plug-in's root or one of its
    // subkeys (empty `subkey`: the root).
    std::optional<farhost::SettingValue> stored(const std::wstring& subkey, const std::wstring& name) {
        std::optional<farhost::KeyId> key = store().root(tarvine::plugin_guid);
        if (key && !subkey.empty()) key = store().open_subkey(*key, subkey);
        if (!key) return std::nullopt;
        return store().get(*key, name);
    }
    std::wstring stored_text(const std::wstring& subkey, const std::wstring& name) {
        const auto value = stored(subkey, name);
        return value && value->type == far::FST_STRING ? value->text : L"<not a stored string>";
    }

    // Writes a value into the store as another program (or an older build) would.
    void store_value(const std::wstring& subkey, const std::wstring& name, const farhost::SettingValue& value) {
        std::optional<farhost::KeyId> key = store().root(tarvine::plugin_guid);
        if (key && !subkey.empty()) key = store().create_subkey(*key, subkey);
        if (!key || !store().set(*key, name, value)) throw std::runtime_error("the store refused a test value");
    }
    farhost::Plugin& tarvine() { return *tarvine_; }
    const std::wstring& folder() const { return folder_; }

    static std::wstring separator() {
        return std::wstring(1, static_cast<wchar_t>(std::filesystem::path::preferred_separator));
    }

private:
    // Tests read the English texts unless they ask for another language, whatever the
    // machine's locale.
    static farhost::HostOptions english_host(far::VersionInfo version) {
        farhost::HostOptions options;
        options.version = version;
        options.language = L"English";
        return options;
    }
    static farhost::HostOptions options_for(const std::wstring& folder, farhost::HostOptions options) {
        options.profile_folder = folder + separator() + L"profile";
        return options;
    }

    NoUser user_;
    std::wstring folder_;
    ScopedConfigFolder config_;
    farhost::StandInHost host_;
    farhost::Plugin* tarvine_ = nullptr;
    std::wstring module_name_;
};

}  // namespace testing_host
