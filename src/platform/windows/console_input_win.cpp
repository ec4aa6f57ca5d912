/*
 * Reads pending console input records one by one and reports whether one is an Esc key-down; the
 * records read, up to that Esc, are consumed.
 */
#include "platform/console_input.h"

#include <windows.h>

namespace platform {

bool esc_key_pressed() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    INPUT_RECORD record;
    DWORD count = 0;
    while (PeekConsoleInputW(input, &record, 1, &count) && count > 0) {
        if (!ReadConsoleInputW(input, &record, 1, &count) || count == 0) break;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.wVirtualKeyCode == VK_ESCAPE &&
            record.Event.KeyEvent.bKeyDown)
            return true;
    }
    return false;
}

}  // namespace platform
