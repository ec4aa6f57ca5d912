#include <algorithm>
#include <cstdio>
#include <exception>

#include "interactive.h"
#include "platform/utf8.h"
#include "terminal.h"
#include "terminal_frontend.h"

namespace farhost {

namespace {

// `text` in lines of at most `width` characters, broken after spaces where it can be.
std::vector<std::wstring> wrapped(const std::wstring& text, std::size_t width) {
    std::vector<std::wstring> lines;
    std::wstring rest = text;
    while (rest.size() > width) {
        std::size_t cut = rest.rfind(L' ', width);
        cut = cut == std::wstring::npos || cut == 0 ? width : cut + 1;
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
    }
    lines.push_back(rest);
    return lines;
}

}  // namespace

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
            // Wrapped to fit the console beside the box's frame and margins.
            const std::size_t width = static_cast<std::size_t>(std::max(20, terminal.width() - 12));
            for (const std::wstring& text : {module, host.load_error()})
                for (std::wstring& line : wrapped(text, width)) box.lines.push_back(std::move(line));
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
