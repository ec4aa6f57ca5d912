// What the host does with the user's keys and clicks in a dialog, after the procedure
// has had its say (DN_CONTROLINPUT) and left them unconsumed.
#include <algorithm>

#include "dialog_engine.h"

namespace farhost {

namespace {

// Packs a number into the void* parameter that call_proc passes with DN_BTNCLICK and
// DN_LISTCHANGE, so the procedure gets the checkbox state or list position as the pointer value
// itself.
void* number_param(std::intptr_t n) { return reinterpret_cast<void*>(n); }

// These are the kinds that Space activates and that Left/Right move focus away from; every other
// kind ignores those keys in handle_key's last switch.
bool is_pressable(const DialogItem& item) {
    return item.type == far::DI_BUTTON || item.type == far::DI_CHECKBOX || item.type == far::DI_RADIOBUTTON;
}

// The line a list cursor key leads to from `pos`, -1 when it goes nowhere.
std::intptr_t list_target(const DialogItem& item, std::intptr_t pos, WORD code) {
    const auto& lines = item.lines;
    // For an empty list `last` is -1, and the searches below start out of range; their -1 result
    // leaves the cursor where it was.
    const std::intptr_t last = std::ssize(lines) - 1;
    const std::intptr_t page = std::max<std::intptr_t>(1, item.list_rows() - 1);
    // Paging searches from the aimed-at line in the paging direction and, when nothing selectable
    // lies that way (trailing grey lines, say), falls back to the nearest selectable line the
    // other way, so PgDn near the end still lands.
    auto near_or_back = [&](std::intptr_t at, int step) {
        const std::intptr_t found = selectable_line(lines, at, step);
        return found >= 0 ? found : selectable_line(lines, at, -step);
    };
    switch (code) {
        // Up/Down start at the neighbour line and skip unselectable lines in the direction of
        // travel; past the first or last selectable line the result is -1 and nothing moves.
        case vk::up: return selectable_line(lines, pos - 1, -1);
        case vk::down: return selectable_line(lines, pos + 1, 1);
        // Home and End search inward from the ends, so they land on the first or last selectable
        // line.
        case vk::home: return selectable_line(lines, 0, 1);
        case vk::end: return selectable_line(lines, last, -1);
        case vk::page_up: return near_or_back(std::max<std::intptr_t>(0, pos - page), -1);
        case vk::page_down: return near_or_back(std::min(last, pos + page), 1);
        default: return -1;
    }
}

// The cursor keys list_target understands, shared by list boxes and open drop-downs; any other key
// is not a list key.
bool is_list_key(WORD code) {
    return code == vk::up || code == vk::down || code == vk::home || code == vk::end || code == vk::page_up ||
           code == vk::page_down;
}

// F4, Ctrl+Down or Alt+Down open a combo box's drop-down, and the same test closes it again in
// handle_drop_down_key.
bool opens_drop_down(const KeyPress& key) {
    return key.code == vk::f4 || (key.code == vk::down && (key.ctrl() || key.alt()));
}

}  // namespace

void DialogEngine::user_input(HANDLE handle, const DialogInput& input) {
    // Input for a handle that lookup does not know is dropped.
    Dialog* d = lookup(handle);
    if (!d) return;
    switch (input.kind) {
        case DialogInput::Kind::key:
            handle_key(*d, input.key);
            break;
        case DialogInput::Kind::click:
            handle_click(*d, input.item, input.line);
            break;
        case DialogInput::Kind::gone:
            // Nobody will answer, so the dialog closes as with Esc, exit code -1.
            try_close(*d, -1);
            break;
        case DialogInput::Kind::idle:
            break;
    }
}

void DialogEngine::handle_key(Dialog& d, const KeyPress& key) {
    // An open drop-down is a window of its own over the dialog: it takes every key.
    if (d.valid_item(d.focus)) {
        DialogItem& focused = d.items[static_cast<std::size_t>(d.focus)];
        if (focused.dropped_down) {
            handle_drop_down_key(d, focused, key);
            return;
        }
    }

    // DN_CONTROLINPUT hands the procedure a console INPUT_RECORD, so the key is rebuilt as a
    // single key-down event; it is sent with the focus index even when that is not a valid item.
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = 1;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = key.code;
    record.Event.KeyEvent.uChar.UnicodeChar = key.ch;
    record.Event.KeyEvent.dwControlKeyState = key.control_state;
    // A nonzero answer means the procedure consumed the key; the closing check stops here when the
    // procedure closed the dialog during the call.
    if (call_proc(d, far::DN_CONTROLINPUT, d.focus, &record) != 0 || d.closing) return;

    // Ctrl or Alt turns off most of the default handling below; Shift does not count as a
    // modifier.
    const bool modified = key.ctrl() || key.alt();
    if (key.code == vk::escape && !modified) {
        try_close(d, -1);
        return;
    }
    // Tab is taken before any item sees it, so edits and lists never receive it.
    if (key.code == vk::tab && !modified) {
        move_focus(d, key.shift() ? -1 : 1);
        return;
    }
    // With no valid focused item only Enter does anything: it goes to the default button or closes
    // with the focus index.
    if (!d.valid_item(d.focus)) {
        if (key.code == vk::enter) press_enter(d);
        return;
    }

    const std::intptr_t index = d.focus;
    DialogItem& item = d.items[static_cast<std::size_t>(index)];
    // Ctrl+Enter reaches a default button even with DIF_BTNNOCLOSE, and closes nothing when there
    // is no default button.
    if (key.code == vk::enter && key.ctrl() && !key.alt()) {
        enter_closes(d, true);
        return;
    }
    if (item.disabled() && item.type == far::DI_BUTTON && key.code == vk::enter && !modified) {
        // Disabling the focused button does not move focus, and Enter still presses it.
        const std::intptr_t handled = call_proc(d, far::DN_BTNCLICK, index, nullptr);
        // Same close rule as activate's button case; it is repeated here because activate returns
        // 0 at once for a disabled item.
        if (!handled && !item.has(far::DIF_BTNNOCLOSE) && !d.closing) try_close(d, index);
        return;
    }
    // Every other key on a disabled item is swallowed, so it cannot be edited, toggled or
    // scrolled.
    if (item.disabled()) {
        // Only leaving it works.
        if (!modified && (key.code == vk::up || key.code == vk::down)) move_focus(d, key.code == vk::up ? -1 : 1);
        return;
    }
    // A list box sees the key first; keys it declines (Ctrl/Alt, or Left and Right) fall through
    // to the generic handling below.
    if (item.type == far::DI_LISTBOX && handle_list_key(d, index, key)) return;
    // The drop-down key is consumed even when nothing opens, that is for an empty list or a
    // read-only combo.
    if (item.type == far::DI_COMBOBOX && opens_drop_down(key)) {
        if (!item.lines.empty() && !item.has(far::DIF_READONLY)) {
            item.dropped_down = true;
            // The drop-down cursor starts at the current choice, or at the first selectable line
            // when nothing is chosen; it lives in drop_pos, apart from list_pos, so closing
            // without Enter keeps the old choice.
            item.drop_pos = item.list_pos >= 0 ? item.list_pos : selectable_line(item.lines, 0, 1);
            scroll_to_cursor(item);
        }
        return;
    }
    // An edit that declines a key (Ctrl/Alt, Enter, Tab, Esc, control characters) lets it reach
    // the switch below, which is how Enter in an edit gets to press_enter.
    if (item.is_edit() && handle_edit_key(d, item, key)) return;
    if (modified) return;

    switch (key.code) {
        case vk::enter:
            press_enter(d);
            break;
        case vk::space:
            // Space presses a button or toggles a checkbox or radio button; on other items it does
            // nothing.
            if (is_pressable(item)) activate(d, index);
            break;
        case vk::up:
        case vk::down:
            move_focus(d, key.code == vk::up ? -1 : 1);
            break;
        case vk::left:
        case vk::right:
            if (is_pressable(item)) move_focus(d, key.code == vk::left ? -1 : 1);
            break;
        default:
            break;
    }
}

// Returns true when the list box used the key, including Space and Ins, which it swallows without
// effect.
bool DialogEngine::handle_list_key(Dialog& d, std::intptr_t index, const KeyPress& key) {
    DialogItem& item = d.items[static_cast<std::size_t>(index)];
    if (key.ctrl() || key.alt()) return false;
    if (key.code == vk::enter) {
        // With DIF_LISTNOCLOSE Enter does nothing; grey lines do not stop it.
        if (!item.has(far::DIF_LISTNOCLOSE)) enter_closes(d, false);
        return true;
    }
    // Space and Ins do nothing in a list box: marks are the plug-in's business.
    if (key.code == vk::space || key.code == vk::insert) return true;
    if (!is_list_key(key.code)) return false;
    const std::intptr_t target = list_target(item, item.list_pos, key.code);
    if (target >= 0) move_list_cursor(d, index, target);
    return true;
}

// Returns true for every key: while the list is down only cursor keys, Enter and the closing keys
// act, and all other keys are swallowed.
bool DialogEngine::handle_drop_down_key(Dialog& d, DialogItem& item, const KeyPress& key) {
    if (is_list_key(key.code)) {
        const std::intptr_t target = list_target(item, item.drop_pos, key.code);
        if (target >= 0) {
            // Only drop_pos moves; the combo's chosen entry and text stay until Enter.
            item.drop_pos = target;
            scroll_to_cursor(item);
        }
        return true;
    }
    if (key.code == vk::enter) {
        item.dropped_down = false;
        // Enter commits the drop-down cursor as the choice; choose_combo_entry ignores a drop_pos
        // of -1.
        choose_combo_entry(d, d.focus, item.drop_pos);
    } else if (key.code == vk::escape || key.code == vk::tab || opens_drop_down(key)) {
        item.dropped_down = false;  // the old choice stays
    }
    return true;
}

// Returns true when the edit used the key and false to pass it on to the dialog. The caret is
// clamped first because the text may be shorter than the stored caret.
bool DialogEngine::handle_edit_key(Dialog&, DialogItem& item, const KeyPress& key) {
    if (item.drop_down_list()) return false;  // its text is only ever a list entry
    const bool read_only = item.has(far::DIF_READONLY);
    std::wstring& text = item.text;
    item.caret = std::min(item.caret, text.size());
    // all_selected makes the first change replace the whole text. Backspace, Del or a typed
    // character first clears it, and the helper's answer keeps Backspace and Del from also
    // deleting a character.
    auto clear_if_selected = [&] {
        if (!item.all_selected) return false;
        item.all_selected = false;
        text.clear();
        item.caret = 0;
        return true;
    };

    // Ctrl+Y empties the line; in a read-only edit it is still consumed but only drops the
    // selection.
    if (key.ctrl() && !key.alt() && key.code == vk::key_y) {
        if (!read_only) {
            text.clear();
            item.caret = 0;
        }
        item.all_selected = false;
        return true;
    }
    // Any other Ctrl or Alt combination goes back to the dialog.
    if (key.ctrl() || key.alt()) return false;

    switch (key.code) {
        case vk::left:
            if (item.caret > 0) --item.caret;
            item.all_selected = false;
            return true;
        case vk::right:
            if (item.caret < text.size()) ++item.caret;
            item.all_selected = false;
            return true;
        case vk::home:
            item.caret = 0;
            item.all_selected = false;
            return true;
        case vk::end:
            item.caret = text.size();
            item.all_selected = false;
            return true;
        case vk::back:
            if (read_only) return true;
            // The caret steps back before the erase: "ab|c" with caret 2 becomes "a|c" with caret
            // 1.
            if (!clear_if_selected() && item.caret > 0) text.erase(--item.caret, 1);
            return true;
        case vk::del:
            if (read_only) return true;
            if (!clear_if_selected() && item.caret < text.size()) text.erase(item.caret, 1);
            return true;
        case vk::enter:
        case vk::tab:
        case vk::escape:
            return false;
        default:
            break;
    }
    // Control characters and keys without a character are not text and go back to the dialog.
    if (key.ch < L' ') return false;
    if (read_only) return true;
    clear_if_selected();
    if (item.type == far::DI_FIXEDIT) {
        // Fixed width, typing over.
        const auto width = static_cast<std::size_t>(std::max<std::intptr_t>(1, item.x2 - item.x1 + 1));
        // At the right edge typing is dropped; otherwise the character replaces the one under the
        // caret or is appended at the end.
        if (item.caret >= width) return true;
        if (item.caret < text.size()) text[item.caret] = key.ch;
        else text.push_back(key.ch);
        ++item.caret;
        return true;
    }
    // A max_length of 0 means no limit; at the limit typed characters are swallowed.
    if (item.max_length && text.size() >= item.max_length) return true;
    text.insert(item.caret, 1, key.ch);
    ++item.caret;
    return true;
}

// Enter on a focused button presses that button; anywhere else it goes to the default button.
void DialogEngine::press_enter(Dialog& d) {
    if (d.valid_item(d.focus) && d.items[static_cast<std::size_t>(d.focus)].type == far::DI_BUTTON) {
        activate(d, d.focus);
        return;
    }
    enter_closes(d, false);
}

// The first DIF_DEFAULTBUTTON item decides. A disabled default ends the search without closing,
// and a DIF_BTNNOCLOSE button is skipped (unless ctrl) so a later default can act. With no
// default, plain Enter closes with the focus index as exit code and Ctrl+Enter closes nothing.
void DialogEngine::enter_closes(Dialog& d, bool ctrl) {
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const DialogItem& item = d.items[i];
        if (!item.has(far::DIF_DEFAULTBUTTON)) continue;
        if (item.type == far::DI_BUTTON && item.has(far::DIF_BTNNOCLOSE) && !ctrl) continue;
        if (!item.disabled()) try_close(d, static_cast<std::intptr_t>(i));
        return;
    }
    if (!ctrl) try_close(d, d.focus);
}

// Returns the procedure's DN_BTNCLICK answer, or 0 for a disabled, hidden or unpressable item.
std::intptr_t DialogEngine::activate(Dialog& d, std::intptr_t index) {
    DialogItem& item = d.items[static_cast<std::size_t>(index)];
    if (item.disabled() || item.hidden()) return 0;
    switch (item.type) {
        case far::DI_BUTTON: {
            const std::intptr_t handled = call_proc(d, far::DN_BTNCLICK, index, nullptr);
            if (!handled && !item.has(far::DIF_BTNNOCLOSE) && !d.closing) try_close(d, index);
            return handled;
        }
        case far::DI_CHECKBOX: {
            // The new state is in place while the procedure looks; a 0 answer undoes it.
            const std::intptr_t old = item.selected;
            // A two-state box flips 0 and 1; with DIF_3STATE the state cycles 0, 1, 2, so state 2
            // becomes (2 + 1) % 3 = 0.
            const std::intptr_t state = item.has(far::DIF_3STATE) ? (old + 1) % 3 : (old ? 0 : 1);
            item.selected = state;
            const std::intptr_t accepted = call_proc(d, far::DN_BTNCLICK, index, number_param(state));
            if (!accepted) item.selected = old;
            return accepted;
        }
        case far::DI_RADIOBUTTON: {
            // Every item's state is saved because clear_radio_group may reset several buttons; on
            // refusal only the radio buttons are restored from it.
            std::vector<std::intptr_t> before;
            for (const DialogItem& each : d.items) before.push_back(each.selected);
            d.clear_radio_group(index);
            item.selected = 1;
            const std::intptr_t accepted = call_proc(d, far::DN_BTNCLICK, index, number_param(1));
            if (!accepted)
                for (std::size_t i = 0; i < d.items.size(); ++i)
                    if (d.items[i].type == far::DI_RADIOBUTTON) d.items[i].selected = before[i];
            return accepted;
        }
        default:
            return 0;
    }
}

// A move to the current line sends no DN_LISTCHANGE.
void DialogEngine::move_list_cursor(Dialog& d, std::intptr_t index, std::intptr_t pos) {
    DialogItem& item = d.items[static_cast<std::size_t>(index)];
    if (pos == item.list_pos) return;
    const std::intptr_t old = item.list_pos;
    set_list_cursor(item, pos);
    // Sent after the move; 0 keeps the old position.
    if (call_proc(d, far::DN_LISTCHANGE, index, number_param(item.list_pos)) == 0) set_list_cursor(item, old);
}

// Out-of-range positions are ignored, including -1. Text and caret are reset every time, but
// DN_LISTCHANGE goes out only for a new choice, and its answer cannot undo it.
void DialogEngine::choose_combo_entry(Dialog& d, std::intptr_t index, std::intptr_t pos) {
    DialogItem& item = d.items[static_cast<std::size_t>(index)];
    if (pos < 0 || pos >= std::ssize(item.lines)) return;
    const bool moved = pos != item.list_pos;
    set_list_cursor(item, pos);
    item.text = item.lines[static_cast<std::size_t>(pos)].text;
    item.caret = item.text.size();
    item.all_selected = false;
    if (moved) call_proc(d, far::DN_LISTCHANGE, index, number_param(pos));
}

void DialogEngine::handle_click(Dialog& d, std::intptr_t index, std::intptr_t line) {
    if (!d.valid_item(index)) return;
    DialogItem& item = d.items[static_cast<std::size_t>(index)];
    if (item.disabled() || item.hidden()) return;
    // The click moves focus first, so the procedure sees the focus change before the activation.
    if (item.can_have_focus() && index != d.focus) set_focus(d, index);

    switch (item.type) {
        case far::DI_BUTTON:
        case far::DI_CHECKBOX:
        case far::DI_RADIOBUTTON:
            activate(d, index);
            break;
        case far::DI_LISTBOX:
            if (line >= 0 && line < std::ssize(item.lines) && item.lines[static_cast<std::size_t>(line)].selectable())
                move_list_cursor(d, index, line);
            break;
        case far::DI_COMBOBOX:
            // A line number means a click inside the open drop-down: it closes, and a selectable
            // line becomes the choice; a grey line only closes it.
            if (line >= 0) {
                item.dropped_down = false;
                if (line < std::ssize(item.lines) && item.lines[static_cast<std::size_t>(line)].selectable())
                    choose_combo_entry(d, index, line);
            } else if (!item.lines.empty() && !item.has(far::DIF_READONLY)) {
                item.dropped_down = !item.dropped_down;
                item.drop_pos = item.list_pos >= 0 ? item.list_pos : selectable_line(item.lines, 0, 1);
                scroll_to_cursor(item);
            }
            break;
        default:
            break;
    }
}

}  // namespace farhost
