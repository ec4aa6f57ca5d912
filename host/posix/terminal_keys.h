// The keys the terminal reports, as the host's key presses: ncurses decodes the
// terminal's escape sequences (its key codes, KEY_CODE_YES) or hands over a typed
// character; decode_key turns either into a farhost::KeyPress.
#pragma once

#include <optional>

#include "dialog_input.h"

namespace farhost {

// Key codes that ncurses has no fixed name for: bound at start-up from the terminal's
// description (or, for the numeric keypad's '*', its application-keypad sequence).
// 0 = not available.
struct ExtraKeyCodes {
    int keypad_multiply = 0;
    int ctrl_up = 0, ctrl_down = 0, ctrl_left = 0, ctrl_right = 0;
    int ctrl_home = 0, ctrl_end = 0;
};

// What get_wch returned: `status` is OK for a character, KEY_CODE_YES for a key code.
// Nothing for what the host does not handle (KEY_RESIZE is the caller's, as are mouse
// events).
std::optional<KeyPress> decode_key(int status, unsigned code, const ExtraKeyCodes& extra = {});

// Binds the extra key codes in the running ncurses session (after initscr).
ExtraKeyCodes bind_extra_keys();

}  // namespace farhost
