// The terminal under ncurses: set up on construction, restored (endwin) on
// destruction and on SIGINT, SIGTERM, SIGHUP and std::terminate. Input is read only
// when the host itself waits for a key: while a plug-in works on the main thread,
// what the user types stays unread for the plug-in's own console polling (the Esc
// that cancels a check).
#pragma once

#include <optional>
#include <string>

#include "dialog_input.h"
#include "screen.h"
#include "terminal_colours.h"
#include "terminal_keys.h"

namespace farhost {

struct TerminalEvent {
    enum class Kind { none, key, resize };
    Kind kind = Kind::none;
    KeyPress key;
};

class Terminal {
public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int width() const;
    int height() const;

    // Drawing goes to a back buffer; show() puts it on the terminal.
    void clear();
    void draw(const Screen& screen, int left, int top, Layer layer);
    // A notice on an otherwise empty screen, centred.
    void notice(const std::wstring& text);
    // The caret at (x, y); hidden for x < 0.
    void caret(int x, int y);
    void show();

    // Waits up to `timeout_ms` for one key (or a change of size).
    TerminalEvent read(int timeout_ms);

private:
    ExtraKeyCodes extra_keys_;
};

}  // namespace farhost
