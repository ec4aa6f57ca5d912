/*
 * Draws the host's panel, its menus, message boxes and the plug-ins' dialogs on the terminal, and
 * reads keys for them. windows_ is a stack of what is open: menus and boxes push a Window for as
 * long as their own key loop runs, dialog_opened pushes a dialog and dialog_closed removes it.
 * redraw paints the panel, then each window in order, then any progress box. Every key loop waits
 * at most key_wait_ms per read and, on a timeout, lets the host deliver its synchro events before
 * trying again.
 */
#include "terminal_frontend.h"

#include <algorithm>
#include <cwctype>

#include "dialog_render.h"
#include "panel_screen.h"
#include "stand_in_host.h"

namespace farhost {

namespace {

// Short enough that synchro events are delivered about ten times a second while no key comes.
constexpr int key_wait_ms = 100;

struct Placed {
    Screen screen;
    int left = 0;
    int top = 0;
    Layer layer = Layer::dialog;
    const wchar_t* what = L"dialog";
};

// A window larger than the console is put at 0 rather than at a negative offset; for example,
// width 80 with a 90-wide screen gives left 0.
Placed centred(Screen screen, int width, int height, Layer layer, const wchar_t* what) {
    const int left = std::max(0, (width - screen.width()) / 2);
    const int top = std::max(0, (height - screen.height()) / 2);
    return {std::move(screen), left, top, layer, what};
}

std::wstring size_text(int width, int height) { return std::to_wstring(width) + L"x" + std::to_wstring(height); }

// The hot key of a button ("&Retry" is R), 0 for none.
wchar_t hot_key(const std::wstring& text) {
    // Stops one short of the end, since a trailing '&' marks no character; a doubled '&&' is a
    // literal ampersand and is skipped, so "Save && &Quit" gives Q.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] != L'&') return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[i + 1])));
        ++i;
    }
    return 0;
}

}  // namespace

void TerminalFrontend::attach(StandInHost& host) {
    host_ = &host;
    // Sets the host's console size at once, so it matches the terminal from the start.
    follow_terminal_size();
}

void TerminalFrontend::follow_terminal_size() {
    if (host_) host_->set_console_size(terminal_.width(), terminal_.height());
}

void TerminalFrontend::redraw() {
    const int width = terminal_.width(), height = terminal_.height();
    std::vector<Placed> placed;
    for (const Window& window : windows_) {
        if (window.dialog) {
            const Dialog& d = *window.dialog;
            Screen screen = render_dialog(d);
            // Where the engine placed it, moved in where the console has become smaller.
            const int left = static_cast<int>(std::clamp<std::intptr_t>(d.left, 0, std::max(0, width - screen.width())));
            const int top = static_cast<int>(std::clamp<std::intptr_t>(d.top, 0, std::max(0, height - screen.height())));
            placed.push_back({std::move(screen), left, top, Layer::dialog, L"dialog"});
        } else if (window.box) {
            placed.push_back(centred(render_message(*window.box, window.focused_button), width, height, Layer::dialog,
                                     L"message"));
        } else if (window.menu_entries) {
            placed.push_back(centred(layout_menu(*window.menu_title, *window.menu_entries, window.menu_cursor), width,
                                     height, Layer::menu, L"menu"));
        }
    }
    // The progress box goes last, so it lies above every window.
    if (progress_box_) placed.push_back(centred(render_message(*progress_box_), width, height, Layer::dialog, L"message"));

    // A window that does not fit would be drawn cut; the user reads why instead.
    std::wstring too_small;
    if (width < panel_min_width || height < panel_min_height)
        too_small = L"the panel needs " + size_text(panel_min_width, panel_min_height);
    // Only the first reason is kept: the panel's minimum if that fails, otherwise the first window
    // in stack order that exceeds the console.
    for (const Placed& p : placed)
        if (too_small.empty() && (p.screen.width() > width || p.screen.height() > height))
            too_small = std::wstring(L"the ") + p.what + L" needs " + size_text(p.screen.width(), p.screen.height());
    if (!too_small.empty()) {
        terminal_.notice(L"Window too small: " + size_text(width, height) + L", " + too_small);
        terminal_.caret(-1, -1);
        terminal_.show();
        return;
    }

    terminal_.clear();
    // Without an attached host, the panel is laid out with no lines.
    terminal_.draw(layout_panel(host_ ? panel_lines(host_->plugins()) : std::vector<PanelLine>{}, width, height), 0,
                   0, Layer::panel);
    for (const Placed& p : placed) terminal_.draw(p.screen, p.left, p.top, p.layer);
    // The caret of the focused edit field of the dialog on top.
    const Placed* top = placed.empty() ? nullptr : &placed.back();
    // The caret shows only when the top window is a dialog; a progress box, message box or menu
    // above it hides the caret.
    if (top && !progress_box_ && !windows_.empty() && windows_.back().dialog && top->screen.cursor_x >= 0)
        terminal_.caret(top->left + top->screen.cursor_x, top->top + top->screen.cursor_y);
    else
        terminal_.caret(-1, -1);
    terminal_.show();
}

std::optional<KeyPress> TerminalFrontend::wait_key(int timeout_ms) {
    const TerminalEvent event = terminal_.read(timeout_ms);
    // A resize reports no key, so callers treat it like a timeout and loop again with the new size
    // already drawn.
    if (event.kind == TerminalEvent::Kind::resize) {
        follow_terminal_size();
        redraw();
        return std::nullopt;
    }
    if (event.kind == TerminalEvent::Kind::key) return event.key;
    return std::nullopt;
}

// ---- The panel screen and the host's menus ----------------------------------------------

void TerminalFrontend::run() {
    // Each turn first delivers synchro events and checks quit again, since a synchro handler may
    // ask the host to quit; only then does it redraw and wait one interval.
    while (host_ && !host_->quit_requested()) {
        host_->deliver_synchro_events();
        if (host_->quit_requested()) break;
        redraw();
        const std::optional<KeyPress> key = wait_key(key_wait_ms);
        // Only keys for which plain() holds reach the F-key checks, and any such key also clears a
        // lingering progress box.
        if (!key || !key->plain()) continue;
        progress_box_.reset();
        if (key->code == vk::f10) break;
        if (key->code == vk::f11) plugins_menu();
        if (key->code == vk::f9) configuration_menu();
        if (key->code == vk::f1) help();
    }
}

int TerminalFrontend::run_menu(const std::wstring& title, const std::vector<std::wstring>& entries) {
    Window window;
    window.menu_title = &title;
    window.menu_entries = &entries;
    windows_.push_back(window);
    // An index rather than a reference: windows opened while this menu waits can reallocate
    // windows_, so the cursor is looked up again after each key.
    const std::size_t mine = windows_.size() - 1;
    const int last = static_cast<int>(entries.size()) - 1;
    int choice = -1;
    for (;;) {
        redraw();
        const std::optional<KeyPress> key = wait_key(key_wait_ms);
        if (!key) {
            host_->deliver_synchro_events();
            if (host_->quit_requested()) break;
            continue;
        }
        int& cursor = windows_[mine].menu_cursor;
        if (key->code == vk::escape || key->code == vk::f10) break;
        // An empty menu ignores Enter, so it can only be left with Esc or F10, which yields -1.
        if (key->code == vk::enter && last >= 0) {
            choice = cursor;
            break;
        }
        // Up and Down wrap: with three entries, Up from 0 goes to 2 and Down from 2 goes to 0.
        if (key->code == vk::up) cursor = cursor > 0 ? cursor - 1 : last;
        if (key->code == vk::down) cursor = cursor < last ? cursor + 1 : 0;
        if (key->code == vk::home || key->code == vk::page_up) cursor = 0;
        if (key->code == vk::end || key->code == vk::page_down) cursor = std::max(0, last);
    }
    // pop_back removes this menu's window only if every window opened above it has closed by now.
    windows_.pop_back();
    return choice;
}

void TerminalFrontend::plugins_menu() {
    std::vector<std::wstring> entries;
    std::vector<Plugin*> owners;
    // Each menu string becomes one entry, and owners is kept in parallel so the chosen index finds
    // its plug-in. Unloaded plug-ins and null strings are skipped.
    for (Plugin* plugin : host_->plugins().all()) {
        const far::PluginMenuItem& menu = plugin->plugin_info.PluginMenu;
        if (!plugin->loaded || !menu.Strings) continue;
        for (std::size_t i = 0; i < menu.Count; ++i) {
            if (!menu.Strings[i]) continue;
            entries.push_back(menu.Strings[i]);
            owners.push_back(plugin);
        }
    }
    const int choice = run_menu(L"Plugin commands", entries);
    if (choice >= 0) host_->open_plugin(*owners[static_cast<std::size_t>(choice)]);
}

void TerminalFrontend::configuration_menu() {
    std::vector<std::wstring> entries;
    std::vector<Plugin*> owners;
    for (Plugin* plugin : host_->plugins().all()) {
        const far::PluginMenuItem& menu = plugin->plugin_info.PluginConfig;
        if (!plugin->loaded || !menu.Strings) continue;
        for (std::size_t i = 0; i < menu.Count; ++i) {
            if (!menu.Strings[i]) continue;
            entries.push_back(menu.Strings[i]);
            owners.push_back(plugin);
        }
    }
    const int choice = run_menu(L"Plugins configuration", entries);
    if (choice >= 0) host_->configure_plugin(*owners[static_cast<std::size_t>(choice)]);
}

void TerminalFrontend::help() {
    HostMessage box;
    box.flags = far::FMSG_LEFTALIGN;
    box.title = L"Help";
    box.lines = {L"F11       the plug-ins menu: Enter opens a plug-in",
                 L"F9        the plug-ins' configuration",
                 L"F10       quit",
                 L"\x01",
                 L"In dialogs: arrows, PgUp/PgDn, Home/End, Tab/Shift+Tab,",
                 L"Space, Ins, Del, Backspace, Enter, Esc, keypad '*'"};
    box.buttons = {L"OK"};
    show_message(box);
}

// ---- What the plug-ins show --------------------------------------------------------------

std::intptr_t TerminalFrontend::show_message(const HostMessage& box) {
    // A box without buttons cannot be answered, so it is kept as progress_box_ and the call
    // returns -1 at once.
    if (box.buttons.empty()) {
        // Drawn and left at once; it stays until the host waits for the user, or another
        // window opens or closes.
        progress_box_ = box;
        redraw();
        return -1;
    }
    progress_box_.reset();
    Window window;
    window.box = &box;
    window.focused_button = 0;
    windows_.push_back(window);
    const std::size_t mine = windows_.size() - 1;
    // count is at least one here, which keeps the modulo arithmetic below defined.
    const auto count = static_cast<std::intptr_t>(box.buttons.size());
    std::intptr_t choice = -1;
    for (;;) {
        redraw();
        const std::optional<KeyPress> key = wait_key(key_wait_ms);
        if (!key) {
            if (host_) {
                host_->deliver_synchro_events();
                if (host_->manager_down()) break;  // a quit closes every box as Esc
            }
            continue;
        }
        std::intptr_t& focused = windows_[mine].focused_button;
        if (key->code == vk::escape || key->code == vk::f10) break;
        if (key->code == vk::enter) {
            choice = focused;
            break;
        }
        // Shift+Tab fails this test and falls to the next one. Example with three buttons: focused
        // 0 and Left gives (0 + 3 - 1) % 3 = 2.
        if (key->code == vk::right || key->code == vk::down || (key->code == vk::tab && !key->shift()))
            focused = (focused + 1) % count;
        else if (key->code == vk::left || key->code == vk::up || key->code == vk::tab)
            focused = (focused + count - 1) % count;
        else if (key->ch > L' ') {
            // Hot keys are compared in upper case; if several buttons share one, the last of them
            // is chosen.
            const wchar_t typed = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(key->ch)));
            for (std::intptr_t i = 0; i < count; ++i)
                if (hot_key(box.buttons[static_cast<std::size_t>(i)]) == typed) choice = i;
            if (choice >= 0) break;
        }
    }
    windows_.pop_back();
    // Redrawn once more so the closed box is gone from the screen before control returns to the
    // caller.
    redraw();
    return choice;
}

DialogInput TerminalFrontend::next_dialog_input(const Dialog&) {
    // Waiting for dialog input counts as waiting for the user, so a progress box is dropped here.
    progress_box_.reset();
    redraw();
    // A timeout or a resize gives nothing_yet.
    if (const std::optional<KeyPress> key = wait_key(key_wait_ms)) return DialogInput::press(*key);
    return DialogInput::nothing_yet();
}

void TerminalFrontend::dialog_opened(const Dialog& dialog) {
    progress_box_.reset();
    Window window;
    window.dialog = &dialog;
    windows_.push_back(window);
    redraw();
}

// As in the host, a redrawn dialog is painted over a progress box: a plug-in that wants
// the box seen during a long operation draws it again afterwards.
void TerminalFrontend::dialog_redrawn(const Dialog&) {
    progress_box_.reset();
    redraw();
}

void TerminalFrontend::dialog_closed(const Dialog& dialog, std::intptr_t) {
    progress_box_.reset();
    // Removed by identity wherever it lies in the stack, so a dialog need not be the top window to
    // close.
    std::erase_if(windows_, [&](const Window& window) { return window.dialog == &dialog; });
    redraw();
}

}  // namespace farhost
