// What the user does to a running dialog: a key press or a click on an item. Key
// codes and control-key states are the console's; named here because the POSIX
// build has no system header for them (and Windows' are macros).
#pragma once

#include <cstdint>

#include "farapi/plugin_api.h"

namespace farhost {

namespace vk {
constexpr WORD back = 0x08;
constexpr WORD tab = 0x09;
constexpr WORD enter = 0x0D;
constexpr WORD escape = 0x1B;
constexpr WORD space = 0x20;
constexpr WORD page_up = 0x21;
constexpr WORD page_down = 0x22;
constexpr WORD end = 0x23;
constexpr WORD home = 0x24;
constexpr WORD left = 0x25;
constexpr WORD up = 0x26;
constexpr WORD right = 0x27;
constexpr WORD down = 0x28;
constexpr WORD insert = 0x2D;
constexpr WORD del = 0x2E;
constexpr WORD key_y = 0x59;
constexpr WORD multiply = 0x6A;  // the numeric keypad's '*'
constexpr WORD f1 = 0x70;
constexpr WORD f4 = 0x73;
constexpr WORD f9 = 0x78;
constexpr WORD f10 = 0x79;
constexpr WORD f11 = 0x7A;
constexpr WORD f12 = 0x7B;
}  // namespace vk

namespace control {
constexpr DWORD right_alt = 0x01;
constexpr DWORD left_alt = 0x02;
constexpr DWORD right_ctrl = 0x04;
constexpr DWORD left_ctrl = 0x08;
constexpr DWORD shift = 0x10;
constexpr DWORD any_alt = left_alt | right_alt;
constexpr DWORD any_ctrl = left_ctrl | right_ctrl;
}  // namespace control

struct KeyPress {
    WORD code = 0;           // virtual-key code
    wchar_t ch = 0;          // the character it types, 0 for none
    DWORD control_state = 0;

    bool ctrl() const { return (control_state & control::any_ctrl) != 0; }
    bool alt() const { return (control_state & control::any_alt) != 0; }
    bool shift() const { return (control_state & control::shift) != 0; }
    // No Ctrl, Alt or Shift held (Shift alone still types characters).
    bool plain() const { return (control_state & (control::any_ctrl | control::any_alt | control::shift)) == 0; }
};

struct DialogInput {
    enum class Kind {
        key,
        click,
        gone,  // no more input will come: the dialog closes as with Esc
        idle,  // nothing yet: the host handles its idle work and asks again
    };
    Kind kind = Kind::gone;
    KeyPress key;
    std::intptr_t item = -1;  // the clicked item
    std::intptr_t line = -1;  // for a list or combo box: the clicked line, -1 none

    static DialogInput press(KeyPress key) { return {Kind::key, key, -1, -1}; }
    static DialogInput click(std::intptr_t item, std::intptr_t line = -1) { return {Kind::click, {}, item, line}; }
    static DialogInput none() { return {}; }
    static DialogInput nothing_yet() { return {Kind::idle, {}, -1, -1}; }
};

}  // namespace farhost
