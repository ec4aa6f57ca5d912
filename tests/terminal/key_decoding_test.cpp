// What ncurses reports (a character, or a key code with KEY_CODE_YES) as the host's
// key presses.
#include <gtest/gtest.h>

#include <optional>

#include "terminal_keys.h"

#include <curses.h>

namespace {

using namespace farhost;

// One table row: the label streamed on failure, the status and value handed to decode_key as
// ncurses reports them, and the key press expected, or nullopt when the input must be dropped.
struct Case {
    const char* what;
    int status;
    unsigned code;
    std::optional<KeyPress> expected;
};

// Wraps the expected KeyPress in an optional so that rows expecting a key and rows expecting
// nothing share one field; ch and control_state default to 0 for keys with no character and no
// modifier.
std::optional<KeyPress> key(WORD code, wchar_t ch = 0, DWORD control_state = 0) {
    return KeyPress{code, ch, control_state};
}

TEST(KeyDecoding, TerminalKeysBecomeTheHostsKeyPresses) {
    // The rows with 0x7100, 0x230 and 0x231 decode only through these fields; 0x7200 is set in
    // none of them and so decodes to nothing.
    ExtraKeyCodes extra;
    extra.keypad_multiply = 0x7100;
    extra.ctrl_down = 0x230;
    extra.ctrl_up = 0x231;
    // CR and LF both become Enter carrying '\r', and the 0x7F and 0x08 bytes both become Backspace
    // carrying '\b'. Ctrl+Y's byte 0x19 yields code 0x59 with left Ctrl and no character, and a
    // capital gains Shift. Punctuation and non-ASCII characters get code 0 and travel as the
    // character alone.
    const Case cases[] = {
        {"Up", KEY_CODE_YES, KEY_UP, key(vk::up)},
        {"Down", KEY_CODE_YES, KEY_DOWN, key(vk::down)},
        {"Left", KEY_CODE_YES, KEY_LEFT, key(vk::left)},
        {"Right", KEY_CODE_YES, KEY_RIGHT, key(vk::right)},
        {"PgUp", KEY_CODE_YES, KEY_PPAGE, key(vk::page_up)},
        {"PgDn", KEY_CODE_YES, KEY_NPAGE, key(vk::page_down)},
        {"Home", KEY_CODE_YES, KEY_HOME, key(vk::home)},
        {"End", KEY_CODE_YES, KEY_END, key(vk::end)},
        {"Insert", KEY_CODE_YES, KEY_IC, key(vk::insert)},
        {"Delete", KEY_CODE_YES, KEY_DC, key(vk::del)},
        {"Backspace key", KEY_CODE_YES, KEY_BACKSPACE, key(vk::back, L'\b')},
        {"Backspace DEL byte", OK, 0x7F, key(vk::back, L'\b')},
        {"Backspace BS byte", OK, 0x08, key(vk::back, L'\b')},
        {"Enter CR", OK, L'\r', key(vk::enter, L'\r')},
        {"Enter LF", OK, L'\n', key(vk::enter, L'\r')},
        {"keypad Enter", KEY_CODE_YES, KEY_ENTER, key(vk::enter, L'\r')},
        {"Esc", OK, 0x1B, key(vk::escape, L'\x1b')},
        {"Tab", OK, L'\t', key(vk::tab, L'\t')},
        {"Shift+Tab", KEY_CODE_YES, KEY_BTAB, key(vk::tab, L'\t', control::shift)},
        {"Space", OK, L' ', key(vk::space, L' ')},
        {"F1", KEY_CODE_YES, static_cast<unsigned>(KEY_F(1)), key(vk::f1)},
        {"F4", KEY_CODE_YES, static_cast<unsigned>(KEY_F(4)), key(vk::f4)},
        {"F9", KEY_CODE_YES, static_cast<unsigned>(KEY_F(9)), key(vk::f9)},
        {"F10", KEY_CODE_YES, static_cast<unsigned>(KEY_F(10)), key(vk::f10)},
        {"F11", KEY_CODE_YES, static_cast<unsigned>(KEY_F(11)), key(vk::f11)},
        {"'*' byte", OK, L'*', key(vk::multiply, L'*')},
        {"keypad '*' sequence", KEY_CODE_YES, 0x7100, key(vk::multiply, L'*')},
        {"Ctrl+Down", KEY_CODE_YES, 0x230, key(vk::down, 0, control::left_ctrl)},
        {"Ctrl+Up", KEY_CODE_YES, 0x231, key(vk::up, 0, control::left_ctrl)},
        {"Ctrl+Y", OK, 0x19, key(0x59, 0, control::left_ctrl)},
        {"letter", OK, L'a', key(0x41, L'a')},
        {"capital", OK, L'Q', key(0x51, L'Q', control::shift)},
        {"digit", OK, L'7', key(0x37, L'7')},
        {"punctuation", OK, L':', key(0, L':')},
        {"Cyrillic", OK, 0x0436, key(0, L'\u0436')},
        {"box drawing", OK, 0x2554, key(0, L'\u2554')},
        {"unbound key code", KEY_CODE_YES, 0x7200, std::nullopt},
        {"mouse", KEY_CODE_YES, KEY_MOUSE, std::nullopt},
        {"no input", ERR, 0, std::nullopt},
        {"other control byte", OK, 0x1C, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<KeyPress> got = decode_key(c.status, c.code, extra);
        // ASSERT ends the test on a mismatch, so the lines below never read an empty optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (!got) continue;
        // Each field is compared on its own and labelled with the row's name, so a failure shows
        // which part differs.
        EXPECT_EQ(got->code, c.expected->code) << c.what;
        EXPECT_EQ(got->ch, c.expected->ch) << c.what;
        EXPECT_EQ(got->control_state, c.expected->control_state) << c.what;
    }
}

TEST(KeyDecoding, KeyCodesTheTerminalDoesNotBindDecodeAsNothing) {
    const ExtraKeyCodes none;  // no Ctrl+arrows, no keypad '*' sequence
    EXPECT_FALSE(decode_key(KEY_CODE_YES, 0, none));
    // The code that was keypad '*' in the table above is only an unbound code once nothing binds
    // it, while the plain '*' byte still decodes as the multiply key.
    EXPECT_FALSE(decode_key(KEY_CODE_YES, 0x7100, none));
    EXPECT_EQ(decode_key(OK, L'*', none)->code, vk::multiply);
}

}  // namespace
