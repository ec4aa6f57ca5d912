// The interactive host's front end: the panel screen with its key bar, the host's
// menus (F11 plug-ins, F9 configuration), and the plug-ins' dialogs and message boxes
// drawn on top, the latest last. Keys are read with a short timeout so that the host's
// idle work (ACTL_SYNCHRO events) goes on while it waits for the user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend.h"
#include "terminal.h"

namespace farhost {

class StandInHost;

class TerminalFrontend final : public Frontend {
public:
    explicit TerminalFrontend(Terminal& terminal) : terminal_(terminal) {}

    // The host whose plug-ins are shown; set before anything is shown.
    void attach(StandInHost& host);
    // The panel screen until F10 or a plug-in's request to quit.
    void run();

    // ---- Frontend ----
    std::intptr_t show_message(const HostMessage& box) override;
    DialogInput next_dialog_input(const Dialog& dialog) override;
    void dialog_opened(const Dialog& dialog) override;
    void dialog_redrawn(const Dialog& dialog) override;
    void dialog_closed(const Dialog& dialog, std::intptr_t exit_code) override;

private:
    // What is open over the panel, the top one last.
    struct Window {
        const Dialog* dialog = nullptr;
        const HostMessage* box = nullptr;
        std::intptr_t focused_button = -1;
        const std::wstring* menu_title = nullptr;
        const std::vector<std::wstring>* menu_entries = nullptr;
        int menu_cursor = 0;
    };

    void redraw();
    // The next key; the host does its idle work while none comes, and a change of the
    // terminal's size is followed at once. Empty after `timeout_ms` without a key.
    std::optional<KeyPress> wait_key(int timeout_ms);
    void follow_terminal_size();

    // A host menu; the chosen entry, or -1 (Esc).
    int run_menu(const std::wstring& title, const std::vector<std::wstring>& entries);
    void plugins_menu();
    void configuration_menu();
    void help();

    Terminal& terminal_;
    StandInHost* host_ = nullptr;
    std::vector<Window> windows_;
    // A box without buttons (a progress box) stays on top until the host waits for the
    // user again, or a window opens or closes.
    std::optional<HostMessage> progress_box_;
};

}  // namespace farhost
