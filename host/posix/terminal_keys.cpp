#include "terminal_keys.h"

#include <utility>

#include <curses.h>

namespace farhost {

namespace {

struct Named {
    int curses;
    WORD code;
    DWORD control;
};

// Key codes with a fixed ncurses name.
constexpr Named named_keys[] = {
    {KEY_UP, vk::up, 0},
    {KEY_DOWN, vk::down, 0},
    {KEY_LEFT, vk::left, 0},
    {KEY_RIGHT, vk::right, 0},
    {KEY_HOME, vk::home, 0},
    {KEY_END, vk::end, 0},
    {KEY_PPAGE, vk::page_up, 0},
    {KEY_NPAGE, vk::page_down, 0},
    {KEY_IC, vk::insert, 0},
    {KEY_DC, vk::del, 0},
    {KEY_BACKSPACE, vk::back, 0},
    {KEY_ENTER, vk::enter, 0},
    {KEY_BTAB, vk::tab, control::shift},
    {KEY_SR, vk::up, control::shift},
    {KEY_SF, vk::down, control::shift},
    {KEY_SLEFT, vk::left, control::shift},
    {KEY_SRIGHT, vk::right, control::shift},
    {KEY_SHOME, vk::home, control::shift},
    {KEY_SEND, vk::end, control::shift},
    {KEY_SIC, vk::insert, control::shift},
    {KEY_SDC, vk::del, control::shift},
};

// The character a key types, as the console reports it with the key press.
wchar_t typed_by(WORD code) {
    switch (code) {
        case vk::back: return L'\b';
        case vk::tab: return L'\t';
        case vk::enter: return L'\r';
        case vk::escape: return L'\x1b';
        default: return 0;
    }
}

// The virtual-key code of a typed character; 0 for characters without their own key.
WORD code_of_character(wchar_t ch) {
    if (ch >= L'a' && ch <= L'z') return static_cast<WORD>(ch - L'a' + L'A');
    if ((ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9')) return static_cast<WORD>(ch);
    if (ch == L' ') return vk::space;
    if (ch == L'*') return vk::multiply;
    return 0;
}

KeyPress press(WORD code, DWORD control_state = 0) { return {code, typed_by(code), control_state}; }

}  // namespace

std::optional<KeyPress> decode_key(int status, unsigned code, const ExtraKeyCodes& extra) {
    if (status == KEY_CODE_YES) {
        const int key = static_cast<int>(code);
        if (key >= KEY_F(1) && key <= KEY_F(12)) return press(static_cast<WORD>(vk::f1 + (key - KEY_F(1))));
        for (const Named& named : named_keys)
            if (named.curses == key) return press(named.code, named.control);
        const std::pair<int, WORD> ctrl_keys[] = {{extra.ctrl_up, vk::up},       {extra.ctrl_down, vk::down},
                                                  {extra.ctrl_left, vk::left},   {extra.ctrl_right, vk::right},
                                                  {extra.ctrl_home, vk::home},   {extra.ctrl_end, vk::end}};
        for (const auto& [bound, vk_code] : ctrl_keys)
            if (bound != 0 && bound == key) return press(vk_code, control::left_ctrl);
        if (extra.keypad_multiply != 0 && key == extra.keypad_multiply) return KeyPress{vk::multiply, L'*', 0};
        return std::nullopt;
    }
    if (status != OK) return std::nullopt;
    const wchar_t ch = static_cast<wchar_t>(code);
    switch (ch) {
        case L'\r':
        case L'\n': return press(vk::enter);
        case L'\t': return press(vk::tab);
        case L'\x1b': return press(vk::escape);
        case L'\b':
        case L'\x7f': return press(vk::back);
        default: break;
    }
    if (ch >= 1 && ch <= 26)  // Ctrl with a letter
        return KeyPress{static_cast<WORD>(L'A' + ch - 1), 0, control::left_ctrl};
    if (ch < L' ') return std::nullopt;
    const DWORD shift = ch >= L'A' && ch <= L'Z' ? control::shift : 0;
    return KeyPress{code_of_character(ch), ch, shift};
}

namespace {

// The key code ncurses gives a terminal capability's sequence (an extended name such
// as "kDN5"), 0 when the terminal has none.
int code_of_capability(const char* name) {
    const char* sequence = tigetstr(const_cast<char*>(name));
    if (!sequence || sequence == reinterpret_cast<const char*>(-1)) return 0;
    const int code = key_defined(sequence);
    return code > 0 ? code : 0;
}

// A code of our own for sequences the terminal's description does not name; far above
// the codes ncurses hands out.
constexpr int own_keypad_multiply = 0x7100;

}  // namespace

ExtraKeyCodes bind_extra_keys() {
    ExtraKeyCodes codes;
    codes.ctrl_up = code_of_capability("kUP5");
    codes.ctrl_down = code_of_capability("kDN5");
    codes.ctrl_left = code_of_capability("kLFT5");
    codes.ctrl_right = code_of_capability("kRIT5");
    codes.ctrl_home = code_of_capability("kHOM5");
    codes.ctrl_end = code_of_capability("kEND5");
    // The keypad's '*' in application-keypad mode (which keypad() switches on).
    codes.keypad_multiply = code_of_capability("kpMUL");
    if (codes.keypad_multiply == 0) {
        constexpr const char* sequence = "\033Oj";
        const int bound = key_defined(sequence);
        if (bound > 0) {
            codes.keypad_multiply = bound;
        } else if (define_key(sequence, own_keypad_multiply) == OK) {
            codes.keypad_multiply = own_keypad_multiply;
        }
    }
    return codes;
}

}  // namespace farhost
