/*
 * Keeps every dialog made by init in a map keyed by its handle, each holding its own copies of the
 * caller's items. run loops on input from the front end and hands each key or click to user_input
 * until something sets closing. DM_ messages from outside come through send_message into message,
 * which answers them from the stored item state; DN_ events go to the dialog's procedure, or to
 * default_proc when it has none, through call_proc. try_close asks the procedure with DN_CLOSE
 * before setting closing, closed and exit_code, and once closed is set call_proc stops calling the
 * procedure. running_ stacks the dialogs inside run so escape_all can reach them top first.
 */
#include "dialog_engine.h"

#include <algorithm>

#include "frontend.h"
#include "struct_size.h"

namespace farhost {

namespace {

// A null pointer becomes an empty string, so a null Data, History or Mask is stored as "".
std::wstring text_of(const wchar_t* text) { return text ? text : L""; }

template <typename T>
T* param_as(void* param2) {
    return static_cast<T*>(param2);
}

// Integer arguments travel in the pointer-sized param2 slot: DM_ENABLE's and DM_SETCHECK's state,
// and DN_LISTCHANGE's new position.
std::intptr_t number_of(void* param2) { return reinterpret_cast<std::intptr_t>(param2); }
void* number_param(std::intptr_t n) { return reinterpret_cast<void*>(n); }

DialogItem copy_item(const far::FarDialogItem& source) {
    DialogItem item;
    item.type = source.Type;
    item.x1 = source.X1;
    item.y1 = source.Y1;
    item.x2 = source.X2;
    item.y2 = source.Y2;
    item.flags = source.Flags;
    item.text = text_of(source.Data);
    item.history = text_of(source.History);
    item.mask = text_of(source.Mask);
    item.max_length = source.MaxLength;
    item.user_data = source.UserData;
    // Lists keep their choice in list_pos, so only other items take Selected.
    if (!item.is_list()) {
        item.selected = source.Selected;
    } else if (source.ListItems && source.ListItems->Items) {
        const far::FarList& list = *source.ListItems;
        std::intptr_t chosen = -1;
        for (std::size_t i = 0; i < list.ItemsNumber; ++i) {
            const far::FarListItem& line = list.Items[i];
            if ((line.Flags & far::LIF_SELECTED) && chosen < 0) chosen = static_cast<std::intptr_t>(i);
            item.lines.push_back({line.Flags & ~far::LIF_SELECTED, text_of(line.Text)});
        }
        // No marked line: the cursor goes to the first line selectable_line finds from 0 forward,
        // or to 0 when it returns a negative value.
        if (chosen < 0) chosen = std::max<std::intptr_t>(0, selectable_line(item.lines, 0, 1));
        set_list_cursor(item, chosen);
        // A drop-down list shows the cursor line's text in its field, but only when the cursor is
        // on a line.
        if (item.drop_down_list() && item.list_pos >= 0)
            item.text = item.lines[static_cast<std::size_t>(item.list_pos)].text;
    }
    // The caret starts after the last character.
    item.caret = item.text.size();
    return item;
}

// Centres one side when its start is -1: then the end is the size.
void place(std::intptr_t start, std::intptr_t end, int console, std::intptr_t& at, std::intptr_t& size) {
    // Example: start -1, end 40 and console 80 give size 40 at 20; with console 30 the start is
    // max(0, -5) = 0. Start 5 and end 44 give size 40 at 5.
    if (start == -1) {
        size = end;
        at = std::max<std::intptr_t>(0, (console - size) / 2);
    } else {
        at = start;
        size = end - start + 1;
    }
}

// The first pass prefers an item flagged DIF_FOCUS that can take focus; the second takes any item
// that can. -1 means no item can take focus.
std::intptr_t first_focusable(const Dialog& d) {
    for (std::size_t i = 0; i < d.items.size(); ++i)
        if (d.items[i].has(far::DIF_FOCUS) && d.items[i].can_have_focus()) return static_cast<std::intptr_t>(i);
    for (std::size_t i = 0; i < d.items.size(); ++i)
        if (d.items[i].can_have_focus()) return static_cast<std::intptr_t>(i);
    return -1;
}

}  // namespace

DialogEngine::DialogEngine(Frontend& frontend) : frontend_(frontend) {}
DialogEngine::~DialogEngine() = default;

// Only dialogs created centred (start -1) move; dialogs with explicit coordinates stay where they
// are.
void DialogEngine::set_console_size(int width, int height) {
    console_width_ = width;
    console_height_ = height;
    for (auto& [handle, dialog] : dialogs_) {
        Dialog& d = *dialog;
        if (d.centred_x) d.left = std::max<std::intptr_t>(0, (console_width_ - d.width) / 2);
        if (d.centred_y) d.top = std::max<std::intptr_t>(0, (console_height_ - d.height) / 2);
    }
}

HANDLE DialogEngine::init(const GUID* plugin, const GUID* id, std::intptr_t x1, std::intptr_t y1, std::intptr_t x2,
                          std::intptr_t y2, const wchar_t* help_topic, const far::FarDialogItem* items,
                          std::size_t count, far::FARDIALOGFLAGS flags, far::FARWINDOWPROC proc, void* param) {
    // The host refuses an empty dialog and coordinates it cannot place.
    if (!items || count == 0) return far::invalid_handle();
    // A -1 start means "centre, and the end is the size", so the size must be positive; any other
    // start must be at least 0 with the end not before it. Example: x1 = -1 with x2 = 0 is
    // refused.
    if ((x1 != -1 && (x1 < 0 || x2 < x1)) || (y1 != -1 && (y1 < 0 || y2 < y1)) || (x1 == -1 && x2 <= 0) ||
        (y1 == -1 && y2 <= 0))
        return far::invalid_handle();
    auto dialog = std::make_unique<Dialog>();
    Dialog& d = *dialog;
    if (plugin) d.plugin = *plugin;
    if (id) d.id = *id;
    place(x1, x2, console_width_, d.left, d.width);
    place(y1, y2, console_height_, d.top, d.height);
    d.centred_x = x1 == -1;
    d.centred_y = y1 == -1;
    d.help_topic = text_of(help_topic);
    d.flags = flags;
    d.proc = proc;
    d.param = param;
    for (std::size_t i = 0; i < count; ++i) d.items.push_back(copy_item(items[i]));
    // Focus is chosen before DN_INITDIALOG, which receives it as param1.
    d.focus = first_focusable(d);
    // The handle is the Dialog's own address, so it is unique while the dialog lives; lookup maps
    // it back through dialogs_.
    d.handle = dialog.get();
    dialogs_[d.handle] = std::move(dialog);
    return d.handle;
}

// Answers -1 for an unknown handle or for a dialog already inside run. closing, exit_code and
// closed are reset on each call, so a dialog can be run again after it closed. DN_INITDIALOG is
// sent only on the first run.
std::intptr_t DialogEngine::run(HANDLE handle) {
    Dialog* d = lookup(handle);
    if (!d || d->running) return -1;
    d->running = true;
    d->closing = false;
    d->exit_code = -1;
    d->closed = false;
    if (!d->initialized) {
        call_proc(*d, far::DN_INITDIALOG, d->focus, d->param);
        d->initialized = true;
        // The procedure may have moved focus onto an item that cannot take it, or changed the
        // items, during DN_INITDIALOG.
        if (!d->valid_item(d->focus) || !d->items[static_cast<std::size_t>(d->focus)].can_have_focus())
            d->focus = first_focusable(*d);
        // No focus event is sent to a dialog that is already closing.
        if (!d->closing && d->valid_item(d->focus)) call_proc(*d, dn_gotfocus, d->focus, nullptr);
        if (d->closing) {
            // Closed from DN_INITDIALOG: never shown.
            d->running = false;
            return d->exit_code;
        }
    }
    // Checked again on later runs, since the items may have been changed through messages between
    // runs.
    if (!d->valid_item(d->focus) || !d->items[static_cast<std::size_t>(d->focus)].can_have_focus())
        d->focus = first_focusable(*d);
    // Pushed before the front end hears of it, so escape_all sees the dialog as running from then
    // on.
    running_.push_back(d);
    frontend_.dialog_opened(*d);
    while (!d->closing) {
        if (idle_hook_) {
            // The idle hook may close this dialog, for example through a message, so closing is
            // checked straight after it.
            idle_hook_();
            if (d->closing) break;
        }
        const DialogInput input = frontend_.next_dialog_input(*d);
        if (d->closing) break;  // closed meanwhile (a message sent while the front end waited)
        if (input.kind == DialogInput::Kind::idle) continue;
        if (input.kind == DialogInput::Kind::gone) {
            // Nobody will answer: the procedure hears of it, but cannot keep the dialog.
            call_proc(*d, far::DN_CLOSE, -1, nullptr);
            d->closing = true;
            d->exit_code = -1;
            break;
        }
        user_input(d->handle, input);
    }
    // Open drop-down lists are folded so a later run starts with them closed.
    for (DialogItem& item : d->items) item.dropped_down = false;
    // Leaves the running stack before the front end is told of the close.
    std::erase(running_, d);
    d->running = false;
    frontend_.dialog_closed(*d, d->exit_code);
    return d->exit_code;
}

// Erasing destroys the Dialog and its items; the handle then looks up to null.
void DialogEngine::free(HANDLE handle) { dialogs_.erase(handle); }

bool DialogEngine::escape_all() {
    // Works on a reversed copy, so the topmost dialog comes first.
    const std::vector<Dialog*> open(running_.rbegin(), running_.rend());
    for (Dialog* d : open) {
        if (d->closing) continue;
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.bKeyDown = 1;
        record.Event.KeyEvent.wRepeatCount = 1;
        record.Event.KeyEvent.wVirtualKeyCode = vk::escape;
        record.Event.KeyEvent.uChar.UnicodeChar = 27;
        // Esc is offered first as DN_CONTROLINPUT with a made-up key-down record. A nonzero answer
        // means the procedure took the key, and the result is whether that closed the dialog; the
        // dialogs below are not tried.
        if (call_proc(*d, far::DN_CONTROLINPUT, d->focus, &record) != 0 || d->closing) return d->closing;
        // Otherwise the dialog is closed as cancelled (-1). A refusal stops the walk and leaves
        // the lower dialogs open.
        if (!try_close(*d, -1)) return false;
    }
    return true;
}

const Dialog* DialogEngine::find(HANDLE handle) const { return lookup(handle); }

Dialog* DialogEngine::lookup(HANDLE handle) const {
    const auto it = dialogs_.find(handle);
    return it == dialogs_.end() ? nullptr : it->second.get();
}

std::intptr_t DialogEngine::call_proc(Dialog& d, std::intptr_t msg, std::intptr_t param1, void* param2) {
    // After an accepted DN_CLOSE the procedure is never called again.
    if (d.closed) return 0;
    return d.proc ? d.proc(d.handle, msg, param1, param2) : default_proc(d.handle, msg, param1, param2);
}

std::intptr_t DialogEngine::send_message(HANDLE handle, std::intptr_t msg, std::intptr_t param1, void* param2) {
    Dialog* d = lookup(handle);
    // An unknown handle answers 0, or -1 for DM_GETFOCUS, the same value as "no item has focus".
    if (!d) return msg == far::DM_GETFOCUS ? -1 : 0;
    return message(*d, msg, param1, param2);
}

std::intptr_t DialogEngine::default_proc(HANDLE handle, std::intptr_t msg, std::intptr_t param1, void*) {
    switch (msg) {
        // Example: a plain button answers 0 and the click closes the dialog; a check box answers 1
        // and keeps its new state.
        case far::DN_BTNCLICK: {
            // Check boxes and radio buttons take the new state; a button closes unless
            // it has DIF_BTNNOCLOSE.
            const Dialog* d = lookup(handle);
            if (!d || !d->valid_item(param1)) return 0;
            const DialogItem& item = d->items[static_cast<std::size_t>(param1)];
            if (item.type == far::DI_CHECKBOX || item.type == far::DI_RADIOBUTTON) return 1;
            return item.type == far::DI_BUTTON && item.has(far::DIF_BTNNOCLOSE) ? 1 : 0;
        }
        case dn_killfocus:
            // -1 tells focus_item to keep the item it was asked for.
            return -1;
        case far::DN_CLOSE:
        case far::DN_LISTCHANGE:
            // Closing is allowed and a list move is accepted.
            return 1;
        default:
            return 0;
    }
}

// Returns 0 without asking the procedure when the dialog has already closed. An allowed close
// records exit_code; a refused one leaves every field unchanged.
std::intptr_t DialogEngine::try_close(Dialog& d, std::intptr_t exit_code) {
    if (d.closed) return 0;
    const std::intptr_t allowed = call_proc(d, far::DN_CLOSE, exit_code, nullptr);
    if (allowed) {
        d.closing = true;
        d.closed = true;
        d.exit_code = exit_code;
    }
    return allowed;
}

// Sends no events. index must be a valid item. An open drop-down on the old item is folded, and an
// edit field with DIF_SELECTONENTRY starts with all its text selected.
void DialogEngine::set_focus(Dialog& d, std::intptr_t index) {
    if (d.valid_item(d.focus)) d.items[static_cast<std::size_t>(d.focus)].dropped_down = false;
    d.focus = index;
    DialogItem& item = d.items[static_cast<std::size_t>(index)];
    if (item.is_edit() && item.has(far::DIF_SELECTONENTRY)) item.all_selected = true;
}

void DialogEngine::move_focus(Dialog& d, int step) {
    const auto n = std::ssize(d.items);
    if (n == 0) return;
    // Without a valid focus, the walk starts just outside the item range, so the first step lands
    // on item 0 (forward) or n-1 (backward).
    std::intptr_t at = d.valid_item(d.focus) ? d.focus : (step > 0 ? -1 : n);
    for (std::intptr_t tried = 0; tried < n; ++tried) {
        // Wraps in both directions. Example: n = 5, focus 4, step 1 gives 0; focus 0, step -1
        // gives ((-1 % 5) + 5) % 5 = 4. At most n items are tried; if none can take focus, focus
        // stays where it is.
        at = ((at + step) % n + n) % n;
        if (d.items[static_cast<std::size_t>(at)].can_have_focus()) {
            if (at != d.focus) set_focus(d, at);
            return;
        }
    }
}

std::intptr_t DialogEngine::message(Dialog& d, std::intptr_t msg, std::intptr_t param1, void* param2) {
    if (msg >= far::DN_FIRST) {
        // An event sent to the dialog itself: a button click is handled as if the
        // user had clicked; others only reach the procedure.
        if (msg == far::DN_BTNCLICK && d.valid_item(param1)) return activate(d, param1);
        return call_proc(d, msg, param1, param2);
    }

    switch (msg) {
        case far::DM_CLOSE:
            // -1 is "the focused item", not a cancel.
            return try_close(d, param1 == -1 ? d.focus : param1);
        // The dialog data is a pointer stored for the caller and returned unchanged; DM_SETDLGDATA
        // returns the previous one.
        case far::DM_GETDLGDATA:
            return reinterpret_cast<std::intptr_t>(d.data);
        case far::DM_SETDLGDATA: {
            void* old = d.data;
            d.data = param2;
            return reinterpret_cast<std::intptr_t>(old);
        }
        case far::DM_GETFOCUS:
            return d.focus;
        case far::DM_REDRAW:
            // Only a dialog inside run is redrawn.
            if (d.running) frontend_.dialog_redrawn(d);
            return 0;
        default:
            break;
    }

    // Every message below needs an item index; a bad one answers 0.
    if (!d.valid_item(param1)) return 0;
    DialogItem& item = d.items[static_cast<std::size_t>(param1)];
    switch (msg) {
        case far::DM_ENABLE: {
            const std::intptr_t was_enabled = item.disabled() ? 0 : 1;
            // 0 disables, -1 only asks, and any other value enables. The result is the state
            // before the call.
            const std::intptr_t state = number_of(param2);
            if (state == 0) item.flags |= far::DIF_DISABLE;
            else if (state != -1) item.flags &= ~far::DIF_DISABLE;
            if (state != -1 && d.running) frontend_.dialog_redrawn(d);
            return was_enabled;
        }
        case far::DM_SETFOCUS:
            return focus_item(d, param1);
        case far::DM_SETTEXTPTR:
            return set_text(d, param1, static_cast<const wchar_t*>(param2));
        case far::DM_GETCONSTTEXTPTR: {
            // A button without DIF_NOBRACKETS is reported with its brackets, braces for the
            // default button, unless its text already starts with that bracket. Example: "OK" on
            // the default button reads "{ OK }".
            std::wstring shown = item.text;
            if (item.type == far::DI_BUTTON && !item.has(far::DIF_NOBRACKETS)) {
                const bool is_default = item.has(far::DIF_DEFAULTBUTTON);
                if (shown.empty() || shown.front() != (is_default ? L'{' : L'['))
                    shown = is_default ? L"{ " + shown + L" }" : L"[ " + shown + L" ]";
            }
            // Edit fields and lists return their own text buffer, so the pointer is good only
            // until that text changes.
            if (item.is_edit() || item.is_list()) return reinterpret_cast<std::intptr_t>(item.text.c_str());
            // const_text is rewritten only when the label differs.
            if (item.const_text != shown) item.const_text = shown;
            return reinterpret_cast<std::intptr_t>(item.const_text.c_str());
        }
        case far::DM_GETCHECK:
            return item.type == far::DI_CHECKBOX || item.type == far::DI_RADIOBUTTON ? item.selected : 0;
        case far::DM_SETCHECK: {
            if (item.type != far::DI_CHECKBOX && item.type != far::DI_RADIOBUTTON) return 0;
            const std::intptr_t old = item.selected;
            std::intptr_t state = number_of(param2);
            // With DIF_3STATE a toggle cycles 0, 1, 2, 0; otherwise any nonzero state becomes 0
            // and 0 becomes 1.
            if (state == far::BSTATE_TOGGLE) state = item.has(far::DIF_3STATE) ? (old + 1) % 3 : (old ? 0 : 1);
            // clear_radio_group runs before the new state is stored, so this item's own state is
            // written last.
            if (item.type == far::DI_RADIOBUTTON && state) d.clear_radio_group(param1);
            item.selected = state;
            return old;
        }
        case far::DM_LISTGETITEM: {
            auto* get = param_as<far::FarListGetItem>(param2);
            if (!item.is_list() || !get || !struct_size_ok(get->StructSize, sizeof(far::FarListGetItem)) ||
                get->ItemIndex < 0 || get->ItemIndex >= std::ssize(item.lines))
                return 0;
            const ListLine& line = item.lines[static_cast<std::size_t>(get->ItemIndex)];
            // The cursor line gets LIF_SELECTED back, because stored lines never keep it. Text
            // points into the host's line and changes when that line does.
            get->Item.Flags = line.flags | (get->ItemIndex == item.list_pos ? far::LIF_SELECTED : 0);
            get->Item.Text = line.text.c_str();
            get->Item.Reserved[0] = get->Item.Reserved[1] = 0;
            return 1;
        }
        case far::DM_LISTGETCURPOS: {
            if (!item.is_list()) return 0;
            auto* pos = param_as<far::FarListPos>(param2);
            if (pos && struct_size_ok(pos->StructSize, sizeof(far::FarListPos))) {
                pos->SelectPos = item.list_pos;
                pos->TopPos = item.list_top;
            }
            // The cursor is returned even when the structure is missing or has the wrong size;
            // only then is nothing filled in.
            return item.list_pos;
        }
        case far::DM_LISTSETCURPOS: {
            const auto* pos = param_as<const far::FarListPos>(param2);
            if (!item.is_list() || !pos || !struct_size_ok(pos->StructSize, sizeof(far::FarListPos))) return -1;
            return list_set_cursor(d, param1, *pos);
        }
        case far::DM_LISTUPDATE: {
            const auto* update = param_as<const far::FarListUpdate>(param2);
            // The line index is checked here, so list_update may index the lines directly.
            if (!item.is_list() || !update || !struct_size_ok(update->StructSize, sizeof(far::FarListUpdate)) ||
                update->Index < 0 || update->Index >= std::ssize(item.lines))
                return 0;
            return list_update(d, param1, *update);
        }
        case far::DM_GETDLGITEMSHORT: {
            auto* out = param_as<far::FarDialogItem>(param2);
            if (!out) return 0;
            *out = {};
            out->Type = item.type;
            out->X1 = item.x1;
            out->Y1 = item.y1;
            out->X2 = item.x2;
            out->Y2 = item.y2;
            if (!item.is_list()) out->Selected = item.selected;
            out->Flags = item.flags;
            out->MaxLength = item.max_length;
            out->UserData = item.user_data;
            return 1;  // Data, History and Mask stay null
        }
        case far::DM_SETDLGITEMSHORT: {
            const auto* in = param_as<const far::FarDialogItem>(param2);
            return in ? set_item_short(d, param1, *in) : 0;
        }
        default:
            return 0;
    }
}

// index must be a valid item. Before DN_INITDIALOG has finished, or when no item has focus, focus
// moves without any events.
std::intptr_t DialogEngine::focus_item(Dialog& d, std::intptr_t index) {
    if (!d.items[static_cast<std::size_t>(index)].can_have_focus()) return 0;
    if (index == d.focus) return 1;
    if (!d.initialized || !d.valid_item(d.focus)) {
        set_focus(d, index);
        return 1;
    }
    // The old item may send focus elsewhere: any answer but -1 naming an item that
    // can take focus.
    const std::intptr_t old = d.focus;
    std::intptr_t target = index;
    // Example: focus on 2, asked for 5; the procedure answers 3 to the kill event and 3 can take
    // focus, so focus goes to 3, 3 hears the got-focus event, and the result is 0.
    const std::intptr_t answer = call_proc(d, dn_killfocus, old, nullptr);
    if (answer != -1 && d.valid_item(answer) && d.items[static_cast<std::size_t>(answer)].can_have_focus())
        target = answer;
    set_focus(d, target);
    call_proc(d, dn_gotfocus, target, nullptr);
    // 1 only when focus ended on the requested item.
    return d.focus == index ? 1 : 0;
}

std::intptr_t DialogEngine::set_text(Dialog& d, std::intptr_t index, const wchar_t* text) {
    DialogItem& item = d.items[static_cast<std::size_t>(index)];
    // A null text sets an empty one.
    const std::wstring copy = text_of(text);
    if (item.type == far::DI_LISTBOX) {
        // The current list line's text; its flags stay.
        if (item.list_pos < 0 || item.list_pos >= std::ssize(item.lines)) return 0;
        item.lines[static_cast<std::size_t>(item.list_pos)].text = copy;
        return static_cast<std::intptr_t>(copy.size());
    }
    item.text = copy;
    item.caret = item.text.size();
    item.all_selected = false;
    if (item.is_edit()) {
        // dn_editchange goes only to an initialised dialog, so text set before or during
        // DN_INITDIALOG sends no event.
        if (d.initialized) call_proc(d, dn_editchange, index, nullptr);
        return static_cast<std::intptr_t>(copy.size());
    }
    if (item.type == far::DI_BUTTON && !item.has(far::DIF_NOBRACKETS)) {
        const wchar_t open = item.has(far::DIF_DEFAULTBUTTON) ? L'{' : L'[';
        // The length counts the four bracket characters that are drawn around the label. Example:
        // "OK" answers 6, while "[ OK ]" answers 6 as it stands.
        if (copy.empty() || copy.front() != open) return static_cast<std::intptr_t>(copy.size()) + 4;
    }
    return static_cast<std::intptr_t>(copy.size());
}

std::intptr_t DialogEngine::set_item_short(Dialog& d, std::intptr_t index, const far::FarDialogItem& in) {
    DialogItem& item = d.items[static_cast<std::size_t>(index)];
    // The type cannot change; a structure of another type is refused with 0.
    if (in.Type != item.type) return 0;
    // Every field is taken: a half-filled structure moves the item.
    item.x1 = in.X1;
    item.y1 = in.Y1;
    item.x2 = in.X2;
    item.y2 = in.Y2;
    // DIF_FOCUS keeps the item's own value, since the focused item is held in d.focus.
    item.flags = (in.Flags & ~far::DIF_FOCUS) | (item.flags & far::DIF_FOCUS);
    if (!item.is_list()) item.selected = in.Selected;
    item.max_length = in.MaxLength;
    item.user_data = in.UserData;
    // An item that can no longer take focus gives it up without any events.
    if (index == d.focus && !item.can_have_focus()) d.focus = first_focusable(d);
    return 1;
}

std::intptr_t DialogEngine::list_set_cursor(Dialog& d, std::intptr_t index, const far::FarListPos& pos) {
    DialogItem& item = d.items[static_cast<std::size_t>(index)];
    // An empty list answers -1.
    if (item.lines.empty()) return -1;
    const std::intptr_t old = item.list_pos;
    // Example: 7 lines and SelectPos 12 clamp to 6.
    const std::intptr_t wanted = std::clamp<std::intptr_t>(pos.SelectPos, 0, std::ssize(item.lines) - 1);
    // The search for a line the cursor may stand on goes forward when the wanted line is at or
    // after the old cursor, otherwise backward.
    const std::intptr_t target = nearest_selectable(item.lines, wanted, wanted >= old ? 1 : -1);
    if (target < 0) return -1;
    auto show = [&](std::intptr_t at) {
        set_list_cursor(item, at);
        // A negative TopPos leaves the top line alone; any other value is applied and clamped.
        if (pos.TopPos >= 0) {
            item.list_top = pos.TopPos;
            clamp_list_top(item);
        }
        if (item.drop_down_list() && item.list_pos >= 0) {
            item.text = item.lines[static_cast<std::size_t>(item.list_pos)].text;
            item.caret = item.text.size();
        }
    };
    show(target);
    // A cursor that did not move sends no event.
    if (target == old) return item.list_pos;
    if (!d.initialized) {
        // During DN_INITDIALOG: one event, and 0 moves the cursor back. Before the
        // run, none.
        if (!d.running) return item.list_pos;
        if (call_proc(d, far::DN_LISTCHANGE, index, number_param(target)) == 0) show(old);
        return item.list_pos;
    }
    // After the move, and again: with the new position when the first agreed, with -1
    // after moving back when it did not.
    if (call_proc(d, far::DN_LISTCHANGE, index, number_param(target)) != 0) {
        call_proc(d, far::DN_LISTCHANGE, index, number_param(target));
        return item.list_pos;
    }
    show(old);
    return call_proc(d, far::DN_LISTCHANGE, index, number_param(-1)) == 0 ? old : -1;
}

// The line index was range-checked by message. The stored flags never keep LIF_SELECTED. The
// answer is always 1.
std::intptr_t DialogEngine::list_update(Dialog& d, std::intptr_t index, const far::FarListUpdate& update) {
    DialogItem& item = d.items[static_cast<std::size_t>(index)];
    ListLine& line = item.lines[static_cast<std::size_t>(update.Index)];
    line.flags = update.Item.Flags & ~far::LIF_SELECTED;
    line.text = text_of(update.Item.Text);
    // A LIF_SELECTED mark moves the cursor only onto a line that may hold it.
    const bool selected = (update.Item.Flags & far::LIF_SELECTED) && line.selectable();
    if (selected) {
        set_list_cursor(item, update.Index);  // no event
    } else if (update.Index == item.list_pos) {
        // The cursor line lost its mark: the cursor goes to the first line it may stand on.
        const std::intptr_t first = selectable_line(item.lines, 0, 1);
        set_list_cursor(item, first >= 0 ? first : 0);
        // Sent only after DN_INITDIALOG has finished; the answer is ignored.
        if (d.initialized) call_proc(d, far::DN_LISTCHANGE, index, number_param(item.list_pos));
    }
    // A drop-down list's field follows the new text only when the cursor ends on the updated line.
    if (item.drop_down_list() && update.Index == item.list_pos) item.text = line.text;
    return 1;
}

}  // namespace farhost
