// One dialog as the host keeps it: its own copies of the items the plug-in passed to
// DialogInit, the procedure, the dialog data, focus and the lists' cursors. Front ends
// see it read-only, to draw it and to let tests look at it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "farapi/plugin_api.h"

namespace farhost {

// Events the host sends that the plug-in's declarations do not name.
constexpr std::intptr_t dn_editchange = 0x1007;
constexpr std::intptr_t dn_gotfocus = 0x1009;
constexpr std::intptr_t dn_killfocus = 0x100D;

struct ListLine {
    far::LISTITEMFLAGS flags = 0;  // never LIF_SELECTED: the cursor is kept by the item
    std::wstring text;

    bool selectable() const {
        return (flags & (far::LIF_SEPARATOR | far::LIF_DISABLE | far::LIF_HIDDEN)) == 0;
    }
};

struct DialogItem {
    far::FARDIALOGITEMTYPES type = far::DI_TEXT;
    std::intptr_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    far::FARDIALOGITEMFLAGS flags = 0;
    std::intptr_t selected = 0;  // check state of check boxes and radio buttons
    std::wstring text;
    std::wstring const_text;  // what DM_GETCONSTTEXTPTR handed out (a button's caption with brackets)
    std::wstring history;
    std::wstring mask;
    std::size_t max_length = 0;
    std::intptr_t user_data = 0;

    // List and combo boxes.
    std::vector<ListLine> lines;
    std::intptr_t list_pos = -1;  // cursor line (a combo box: its chosen entry)
    std::intptr_t list_top = 0;   // first line shown
    bool dropped_down = false;    // a combo box's drop-down is open
    std::intptr_t drop_pos = -1;  // the cursor in the open drop-down

    // Edit fields.
    std::size_t caret = 0;
    bool all_selected = false;  // the next typed character replaces the whole text

    bool has(far::FARDIALOGITEMFLAGS flag) const { return (flags & flag) != 0; }
    bool disabled() const { return has(far::DIF_DISABLE); }
    bool hidden() const { return has(far::DIF_HIDDEN); }
    bool is_list() const { return type == far::DI_LISTBOX || type == far::DI_COMBOBOX; }
    bool is_edit() const {
        return type == far::DI_EDIT || type == far::DI_PSWEDIT || type == far::DI_FIXEDIT ||
               type == far::DI_COMBOBOX;
    }
    // A combo box whose text is always one of its entries.
    bool drop_down_list() const { return type == far::DI_COMBOBOX && has(far::DIF_DROPDOWNLIST); }
    bool can_have_focus() const;
    // Lines of a list box shown at once.
    std::intptr_t list_rows() const;
};

struct Dialog {
    HANDLE handle = nullptr;
    GUID plugin{};
    GUID id{};
    // Where it stands in the console, and its size.
    std::intptr_t left = 0, top = 0, width = 0, height = 0;
    // Asked to be centred (coordinate -1): centred again when the console changes size.
    bool centred_x = false, centred_y = false;
    std::wstring help_topic;
    far::FARDIALOGFLAGS flags = 0;
    std::vector<DialogItem> items;
    far::FARWINDOWPROC proc = nullptr;
    void* param = nullptr;  // DialogInit's parameter, handed over with DN_INITDIALOG
    void* data = nullptr;   // DM_SETDLGDATA / DM_GETDLGDATA
    std::intptr_t focus = -1;
    std::intptr_t exit_code = -1;
    bool initialized = false;  // DN_INITDIALOG has been sent
    bool running = false;
    bool closing = false;  // closing was allowed; the run ends before the next input
    bool closed = false;   // DN_CLOSE was accepted: the procedure hears nothing more

    bool valid_item(std::intptr_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < items.size();
    }
    // Turns off every radio button of the group `index` belongs to (a run of radio
    // buttons; DIF_GROUP starts a new one).
    void clear_radio_group(std::intptr_t index);
    // The text of the first box: what the user reads as the dialog's title.
    std::wstring title() const;
};

// ---- List cursor helpers (no events sent) ------------------------------------------------

// The nearest selectable line from `from` going in `step` (+1 / -1), `from` itself
// included; -1 when there is none that way.
std::intptr_t selectable_line(const std::vector<ListLine>& lines, std::intptr_t from, int step);
// The nearest selectable line to `pos` (clamped), looking in `step` first; -1 for none.
std::intptr_t nearest_selectable(const std::vector<ListLine>& lines, std::intptr_t pos, int step);
// Moves the cursor to `pos` (clamped) and scrolls so that it is shown.
void set_list_cursor(DialogItem& item, std::intptr_t pos);
void scroll_to_cursor(DialogItem& item);
// Keeps the first line shown within the list.
void clamp_list_top(DialogItem& item);

}  // namespace farhost
