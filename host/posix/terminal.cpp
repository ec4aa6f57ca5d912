#include "terminal.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <exception>
#include <langinfo.h>
#include <unistd.h>
#include <stdexcept>

#include <curses.h>

namespace farhost {

namespace {

bool session_open = false;
SCREEN* session = nullptr;
std::terminate_handler previous_terminate = nullptr;

void restore_terminal() {
    if (session_open) {
        session_open = false;
        endwin();
    }
}

// The terminal is given back before the signal ends the process as it would have.
extern "C" void on_fatal_signal(int signal) {
    restore_terminal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void on_terminate() {
    restore_terminal();
    if (previous_terminate) previous_terminate();
    std::abort();
}

// Box-drawing characters and marks need a UTF-8 locale; the plain C locale of a bare
// environment has none.
void choose_locale() {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A character that takes one cell; anything else shows as '?'.
wchar_t printable(wchar_t ch) {
    if (ch < L' ' || ch == 0x7F) return L' ';
    return ::wcwidth(ch) == 1 ? ch : L'?';
}

}  // namespace

Terminal::Terminal() {
    if (session_open) throw std::logic_error("one terminal session at a time");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("--interactive needs a terminal on standard input and output");
    choose_locale();
    // newterm, unlike initscr, reports a missing or unknown terminal instead of exiting.
    session = newterm(nullptr, stdout, stdin);
    if (!session) throw std::runtime_error("standard input and output are not a terminal ncurses knows");
    set_term(session);
    session_open = true;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, on_fatal_signal);
    previous_terminate = std::set_terminate(on_terminate);
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    // ncurses must not look for input while it draws: typed bytes stay for the plug-in.
    typeahead(-1);
    if (has_colors()) {
        start_color();
        init_colour_pairs();
    }
    curs_set(0);
    extra_keys_ = bind_extra_keys();
}

Terminal::~Terminal() {
    restore_terminal();
    delscreen(session);
    session = nullptr;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    std::set_terminate(previous_terminate);
}

int Terminal::width() const { return COLS; }
int Terminal::height() const { return LINES; }

void Terminal::clear() {
    wattrset(stdscr, COLOR_PAIR(static_cast<short>(Colour::notice)));
    werase(stdscr);
}

void Terminal::draw(const Screen& screen, int left, int top, Layer layer) {
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const Cell& cell = screen.at(x, y);
            const Colour colour = colour_of(layer, cell.shade, cell.ch);
            const short dark_grey = COLORS >= 16 ? 8 : COLOR_BLACK;
            const ColourChoice choice = colour_choice(colour, dark_grey);
            attr_t attributes = choice.bright ? A_BOLD : A_NORMAL;
            if (colour == Colour::dialog_dim && dark_grey == COLOR_BLACK) attributes = A_BOLD;
            const wchar_t text[2] = {printable(cell.ch), L'\0'};
            cchar_t shown;
            setcchar(&shown, text, attributes, static_cast<short>(colour), nullptr);
            // The last cell of the screen reports an error (the cursor cannot move on)
            // although the character is drawn.
            mvwadd_wch(stdscr, top + y, left + x, &shown);
        }
    }
}

void Terminal::notice(const std::wstring& text) {
    clear();
    const int shown = std::min<int>(static_cast<int>(text.size()), COLS);
    mvwaddnwstr(stdscr, LINES / 2, std::max(0, (COLS - shown) / 2), text.c_str(), shown);
}

void Terminal::caret(int x, int y) {
    if (x < 0 || y < 0 || x >= COLS || y >= LINES) {
        curs_set(0);
        return;
    }
    curs_set(1);
    wmove(stdscr, y, x);
}

void Terminal::show() { wrefresh(stdscr); }

TerminalEvent Terminal::read(int timeout_ms) {
    wtimeout(stdscr, timeout_ms);
    wint_t code = 0;
    const int status = wget_wch(stdscr, &code);
    TerminalEvent event;
    if (status == ERR) return event;
    if (status == KEY_CODE_YES && code == KEY_RESIZE) {
        event.kind = TerminalEvent::Kind::resize;
        return event;
    }
    if (const std::optional<KeyPress> key = decode_key(status, static_cast<unsigned>(code), extra_keys_)) {
        event.kind = TerminalEvent::Kind::key;
        event.key = *key;
    }
    return event;
}

}  // namespace farhost
