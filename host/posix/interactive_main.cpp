#include <cstdio>
#include <exception>

#include "interactive.h"
#include "platform/utf8.h"
#include "terminal.h"
#include "terminal_frontend.h"

namespace farhost {

int run_interactive(const HostOptions& options, const std::vector<std::wstring>& modules) {
    std::string failure;
    try {
        Terminal terminal;
        TerminalFrontend frontend(terminal);
        // The host's console is the terminal, from the start.
        HostOptions sized = options;
        sized.console = {0, 0, static_cast<std::int16_t>(terminal.width() - 1),
                         static_cast<std::int16_t>(terminal.height() - 1)};
        StandInHost host(frontend, sized);
        frontend.attach(host);
        for (const std::wstring& module : modules) {
            if (host.load_plugin(module)) continue;
            HostMessage box;
            box.flags = far::FMSG_WARNING;
            box.title = L"Plug-in not loaded";
            box.lines = {module, host.load_error()};
            box.buttons = {L"OK"};
            frontend.show_message(box);
        }
        frontend.run();
        // Leaving the host unloads the plug-ins (ExitFARW) while the terminal is still ours.
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "tarvine-host: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}

}  // namespace farhost
