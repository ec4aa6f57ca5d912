// tarvine-host: loads plug-in modules the way the host does and reports what they
// declare. `--smoke` checks that each module loads, identifies itself, takes the
// start-up information and has a language file beside it, printing one line per check
// and a closing count. `--idle MS` then lets the host wait for input that long
// (handling ACTL_SYNCHRO events) and prints how many events reached the plug-ins.
// `--interactive` runs the host with a user at the terminal instead (see interactive.h).
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "frontend.h"
#include "host_main.h"
#include "interactive.h"
#include "language_file.h"
#include "stand_in_host.h"
#include "platform/utf8.h"

namespace farhost {

namespace {

// Output as UTF-8 bytes: console APIs fail when the output is redirected to a file.
void print(const std::wstring& line) {
    const std::string bytes = platform::to_utf8(line + L"\n");
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

std::wstring guid_text(const GUID& g) {
    wchar_t text[40];
    std::swprintf(text, 40, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1),
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                  g.Data4[6], g.Data4[7]);
    return text;
}

std::wstring version_text(const far::VersionInfo& v) {
    return std::to_wstring(v.Major) + L"." + std::to_wstring(v.Minor) + L"." + std::to_wstring(v.Revision) +
           L"." + std::to_wstring(v.Build);
}

// Nobody at the keyboard: every box is left with Esc.
class UnattendedFrontend final : public Frontend {
public:
    std::intptr_t show_message(const HostMessage& box) override {
        print(L"message: " + box.title);
        return -1;
    }
};

}  // namespace

int host_main(const std::vector<std::wstring>& args) {
    HostOptions options;
    std::vector<std::wstring> modules;
    bool smoke = false;
    bool interactive = false;
    long idle_ms = -1;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == L"--smoke") smoke = true;
        else if (args[i] == L"--interactive") interactive = true;
        else if (args[i] == L"--profile" && i + 1 < args.size()) options.profile_folder = args[++i];
        else if (args[i] == L"--idle" && i + 1 < args.size()) idle_ms = std::wcstol(args[++i].c_str(), nullptr, 10);
        else if (args[i] == L"--language" && i + 1 < args.size()) options.language = args[++i];
        else modules.push_back(args[i]);
    }
    if (modules.empty()) {
        print(L"usage: tarvine-host [--smoke | --interactive] [--profile FOLDER] [--idle MS] [--language NAME] "
              L"PLUGIN...");
        return 2;
    }
    if (interactive) return run_interactive(options, modules);

    UnattendedFrontend frontend;
    StandInHost host(frontend, options);
    int passed = 0, failed = 0;
    auto check = [&](bool ok, const std::wstring& what) {
        print((ok ? L"ok: " : L"FAILED: ") + what);
        (ok ? passed : failed)++;
    };

    for (const std::wstring& module : modules) {
        Plugin* plugin = host.load_plugin(module);
        check(plugin != nullptr, L"load " + module + (plugin ? L"" : L" (" + host.load_error() + L")"));
        if (!plugin) continue;
        const far::GlobalInfo& info = plugin->global_info;
        print(L"title: " + plugin->title);
        print(L"description: " + plugin->description);
        print(L"author: " + plugin->author);
        print(L"guid: " + guid_text(info.Guid));
        print(L"version: " + version_text(info.Version) + L", needs host " + version_text(info.MinFarVersion));
        check(info.StructSize == sizeof(far::GlobalInfo), L"GlobalInfo size " + std::to_wstring(info.StructSize));
        check(plugin->set_startup_info != nullptr, L"SetStartupInfoW called");
        const far::PluginInfo& menu = plugin->plugin_info;
        check(menu.PluginMenu.Count == 1 && menu.PluginMenu.Strings && menu.PluginMenu.Strings[0],
              std::wstring(L"plug-ins menu entry \"") +
                  (menu.PluginMenu.Count ? menu.PluginMenu.Strings[0] : L"") + L"\"");
        check((menu.Flags & far::PF_PRELOAD) != 0, L"preload requested");
        // The texts the plug-in shows come from the language file the host picked
        // beside the module.
        const LanguageFile& language = plugin->language;
        check(!language.language.empty() && !language.messages.empty(),
              L"language file " + (language.language.empty() ? L"(none)" : language.language) + L", " +
                  std::to_wstring(language.messages.size()) + L" messages");
    }
    if (idle_ms >= 0) {
        host.idle(std::chrono::milliseconds(idle_ms));
        print(L"synchro events: " + std::to_wstring(host.synchro_events_delivered()));
    }
    if (smoke) print(std::to_wstring(passed) + L" passed, " + std::to_wstring(failed) + L" failed");
    return failed == 0 ? 0 : 1;
}

}  // namespace farhost
