/*
 * Draws a Dialog into a Screen the dialog's size, visiting the items in order, so later items draw
 * over earlier ones; hidden items are skipped. item_columns fixes each item's start column first,
 * moving DIF_CENTERGROUP rows to the middle. Disabled items are dim and the focused item is shaded
 * as focused. An open drop-down list is drawn after everything else so it covers what lies below
 * it. render_message sizes and draws a framed message box from its title, lines and buttons.
 * Hot-key ampersands are removed from every label by without_hot_keys.
 */
#include "dialog_render.h"

#include <algorithm>

namespace farhost {

namespace {

// Clamped to ±100000 before narrowing, so very large coordinates cannot wrap round in int.
int to_int(std::intptr_t n) { return static_cast<int>(std::clamp<std::intptr_t>(n, -100000, 100000)); }
int length(const std::wstring& s) { return static_cast<int>(s.size()); }

// Example: "&OK" on the default button draws "{ OK }", and on any other button "[ OK ]".
std::wstring button_label(const DialogItem& item) {
    const std::wstring text = without_hot_keys(item.text);
    if (item.has(far::DIF_NOBRACKETS)) return text;
    if (item.has(far::DIF_DEFAULTBUTTON)) return L"{ " + text + L" }";
    return L"[ " + text + L" ]";
}

std::wstring check_label(const DialogItem& item) {
    std::wstring mark;
    if (item.type == far::DI_RADIOBUTTON) {
        mark = item.selected ? std::wstring(L"(") + glyph::radio_on + L")" : L"( )";
    } else {
        // 0 draws "[ ]", 2 with DIF_3STATE draws "[?]", and any other value draws "[x]", including
        // 2 without DIF_3STATE.
        mark = item.selected == 0 ? L"[ ]" : item.selected == 2 && item.has(far::DIF_3STATE) ? L"[?]" : L"[x]";
    }
    return mark + L" " + without_hot_keys(item.text);
}

// What a button, check box or radio button draws; empty for other items.
std::wstring pressable_label(const DialogItem& item) {
    switch (item.type) {
        case far::DI_BUTTON: return button_label(item);
        case far::DI_CHECKBOX:
        case far::DI_RADIOBUTTON: return check_label(item);
        default: return {};
    }
}

// The column each item starts at: centred groups are laid out side by side, one
// space apart, in the middle of the dialog (consecutive items of one row).
std::vector<int> item_columns(const Dialog& d) {
    std::vector<int> x(d.items.size());
    for (std::size_t i = 0; i < d.items.size(); ++i) x[i] = to_int(d.items[i].x1);
    for (std::size_t i = 0; i < d.items.size();) {
        const DialogItem& first = d.items[i];
        if (!first.has(far::DIF_CENTERGROUP)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        // total starts at -1 so the space after the last label is not counted. Example: "[ OK ]"
        // (6) and "[ Cancel ]" (10) give -1 + 7 + 11 = 17; in a dialog 40 wide the group starts at
        // 11, with OK at 11 and Cancel at 18.
        int total = -1;
        // A group is the run of consecutive DIF_CENTERGROUP items on the same row as its first
        // item.
        for (; end < d.items.size() && d.items[end].has(far::DIF_CENTERGROUP) && d.items[end].y1 == first.y1; ++end)
            if (!d.items[end].hidden()) total += length(pressable_label(d.items[end])) + 1;
        int at = std::max(0, (to_int(d.width) - total) / 2);
        for (std::size_t j = i; j < end; ++j) {
            // Hidden items take no room in the group and keep their x1.
            if (d.items[j].hidden()) continue;
            x[j] = at;
            at += length(pressable_label(d.items[j])) + 1;
        }
        i = end;
    }
    return x;
}

Shade item_shade(const Dialog& d, std::size_t i, Shade normal) {
    // A disabled item is dim even when it has focus.
    if (d.items[i].disabled()) return Shade::dim;
    return static_cast<std::intptr_t>(i) == d.focus ? Shade::focused : normal;
}

void draw_box(Screen& s, const DialogItem& item, Shade shade) {
    const int x1 = to_int(item.x1), y1 = to_int(item.y1), x2 = to_int(item.x2), y2 = to_int(item.y2);
    s.frame(x1, y1, x2, y2, item.type == far::DI_DOUBLEBOX, shade);
    if (item.text.empty()) return;
    std::wstring title = L" " + without_hot_keys(item.text) + L" ";
    // The title is cut to the width inside the frame. Example: x1 0, x2 19 leave 18 cells; " Find
    // " (6) is written at (20 - 6) / 2 = 7.
    const int inside = x2 - x1 - 1;
    if (inside <= 0) return;
    if (length(title) > inside) title.resize(static_cast<std::size_t>(inside));
    s.write(x1 + (x2 - x1 + 1 - length(title)) / 2, y1, title, shade);
}

void draw_separator(Screen& s, const Dialog& d, const DialogItem& item, Shade shade) {
    // A 0 end stands for the default: column 3 on the left and width - 4 on the right, so in a
    // dialog 40 wide the rule runs from 3 to 36.
    const int x1 = item.x1 ? to_int(item.x1) : 3;
    const int x2 = item.x2 ? to_int(item.x2) : to_int(d.width) - 4;
    const int y = to_int(item.y1);
    if (x2 <= x1) return;
    const bool twice = item.has(far::DIF_SEPARATOR2);
    s.fill(x1, y, x2 - x1 + 1, twice ? glyph::double_horizontal : glyph::single_horizontal, shade);
    // The two ends are overwritten with the junction glyphs.
    s.put(x1, y, twice ? glyph::double_separator_left : glyph::separator_left, shade);
    s.put(x2, y, twice ? glyph::double_separator_right : glyph::separator_right, shade);
    if (!item.text.empty()) {
        const std::wstring text = L" " + without_hot_keys(item.text) + L" ";
        // The text is centred and clipped to the rule's width.
        s.write(x1 + std::max(0, (x2 - x1 + 1 - length(text)) / 2), y, text, shade, x2 - x1 + 1);
    }
}

void draw_text(Screen& s, const Dialog& d, const DialogItem& item, int x, Shade shade) {
    // A text item with a separator flag draws only the separator.
    if (item.has(far::DIF_SEPARATOR | far::DIF_SEPARATOR2)) {
        draw_separator(s, d, item, shade);
        return;
    }
    const std::wstring text = without_hot_keys(item.text);
    if (item.type == far::DI_VTEXT) {
        // Vertical text runs down from y1, one character per row, with no clipping.
        for (int i = 0; i < length(text); ++i) s.put(x, to_int(item.y1) + i, text[static_cast<std::size_t>(i)], shade);
        return;
    }
    const bool centred = item.x1 == -1;
    // x1 == -1 centres the text across the dialog and ignores the column from item_columns.
    if (centred) x = std::max(0, (to_int(d.width) - length(text)) / 2);
    // With x2 at or after x1 and above 0, writing stops at x2; otherwise -1 is passed as the
    // limit.
    const int limit = !centred && item.x2 >= item.x1 && item.x2 > 0 ? to_int(item.x2 - item.x1 + 1) : -1;
    s.write(x, to_int(item.y1), text, shade, limit);
}

void draw_edit(Screen& s, const Dialog& d, std::size_t i) {
    const DialogItem& item = d.items[i];
    const bool focused = static_cast<std::intptr_t>(i) == d.focus;
    const int x1 = to_int(item.x1), y = to_int(item.y1);
    const int width = std::max(1, to_int(item.x2 - item.x1 + 1));
    // A password field shows one '*' per character.
    const std::wstring shown = item.type == far::DI_PSWEDIT ? std::wstring(item.text.size(), L'*') : item.text;
    // The focused field scrolls to keep its caret in view; the others show their start.
    const int caret = static_cast<int>(std::min(item.caret, shown.size()));
    // Example: width 10 and caret 14 give offset 5, and the cursor lands in the last cell, x1 + 9.
    // Drop-down lists never scroll.
    const int offset = focused && !item.drop_down_list() ? std::max(0, caret - (width - 1)) : 0;
    const Shade shade = item.disabled() ? Shade::dim : Shade::field;
    s.fill(x1, y, width, L' ', shade);
    if (offset < length(shown)) s.write(x1, y, std::wstring_view(shown).substr(static_cast<std::size_t>(offset)), shade, width);
    // The combo box arrow sits in the cell just right of the field.
    if (item.type == far::DI_COMBOBOX) s.put(x1 + width, y, glyph::arrow_down, item.disabled() ? Shade::dim : Shade::plain);
    // Only a focused, enabled field places the screen cursor.
    if (focused && !item.disabled()) {
        s.cursor_x = x1 + caret - offset;
        s.cursor_y = y;
    }
}

// One list line in `width` cells: cursor marker, check mark, text.
void draw_list_line(Screen& s, int x, int y, int width, const DialogItem& item, std::size_t index, bool cursor) {
    const ListLine& line = item.lines[index];
    // Grayed and disabled lines draw dim, even under the cursor.
    const bool dim = (line.flags & (far::LIF_GRAYED | far::LIF_DISABLE)) != 0;
    const Shade shade = dim ? Shade::dim : cursor ? Shade::cursor : Shade::plain;
    // DIF_LISTNOAMPERSAND keeps '&' as typed.
    const std::wstring text = item.has(far::DIF_LISTNOAMPERSAND) ? line.text : without_hot_keys(line.text);
    s.fill(x, y, width, L' ', cursor ? Shade::cursor : Shade::plain);
    // A separator line is a horizontal rule with its text centred, and it never shows the cursor
    // marker or a check mark.
    if (line.flags & far::LIF_SEPARATOR) {
        s.fill(x, y, width, glyph::single_horizontal, Shade::plain);
        if (!text.empty()) s.write(x + std::max(0, (width - length(text) - 2) / 2), y, L" " + text + L" ", Shade::plain, width);
        return;
    }
    s.put(x, y, cursor ? L'>' : L' ', shade);
    s.put(x + 1, y, (line.flags & far::LIF_CHECKED) ? glyph::check_mark : L' ', shade);
    s.write(x + 2, y, text, shade, std::max(0, width - 2));
}

// The lines from `top` that fit in `rows` rows, hidden ones left out.
void draw_list_lines(Screen& s, int x, int y, int width, int rows, const DialogItem& item, std::intptr_t top,
                     std::intptr_t cursor) {
    int row = 0;
    // A negative top starts at 0.
    for (std::intptr_t i = std::max<std::intptr_t>(0, top); i < std::ssize(item.lines) && row < rows; ++i) {
        // Hidden lines take no row, so the lines drawn can reach past top + rows.
        if (item.lines[static_cast<std::size_t>(i)].flags & far::LIF_HIDDEN) continue;
        draw_list_line(s, x, y + row, width, item, static_cast<std::size_t>(i), i == cursor);
        ++row;
    }
}

void draw_list_box(Screen& s, const DialogItem& item) {
    int x1 = to_int(item.x1), y1 = to_int(item.y1), x2 = to_int(item.x2), y2 = to_int(item.y2);
    const Shade shade = item.disabled() ? Shade::dim : Shade::plain;
    // The frame is drawn from a copy typed as a single box, so draw_box gives it a single frame
    // with the item's text as its title; the lines then sit one cell inside it on every side.
    if (!item.has(far::DIF_LISTNOBOX)) {
        DialogItem frame = item;
        frame.type = far::DI_SINGLEBOX;
        draw_box(s, frame, shade);
        ++x1, ++y1, --x2, --y2;
    }
    draw_list_lines(s, x1, y1, x2 - x1 + 1, y2 - y1 + 1, item, item.list_top, item.list_pos);
}

void draw_drop_down(Screen& s, const DialogItem& item) {
    // The list opens on the row below the field and is one column wider, covering the arrow cell.
    const int x1 = to_int(item.x1), x2 = to_int(item.x2) + 1, y1 = to_int(item.y1) + 1;
    const int rows = to_int(item.list_rows());
    s.frame(x1, y1, x2, y1 + rows + 1, false);
    // The highlight follows drop_pos, the line picked inside the open list, and not list_pos.
    draw_list_lines(s, x1 + 1, y1 + 1, x2 - x1 - 1, rows, item, item.list_top, item.drop_pos);
}

}  // namespace

std::wstring without_hot_keys(std::wstring_view text) {
    std::wstring shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone '&' at the end is kept as it is.
        if (text[i] == L'&' && i + 1 < text.size()) ++i;  // "&x" shows x, "&&" shows &
        shown.push_back(text[i]);
    }
    return shown;
}

Screen render_dialog(const Dialog& d) {
    Screen s(to_int(d.width), to_int(d.height));
    const std::vector<int> x = item_columns(d);
    // Only the last dropped-down field found is remembered.
    const DialogItem* dropped = nullptr;
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const DialogItem& item = d.items[i];
        if (item.hidden()) continue;
        const int y = to_int(item.y1);
        switch (item.type) {
            case far::DI_SINGLEBOX:
            case far::DI_DOUBLEBOX:
                draw_box(s, item, item.disabled() ? Shade::dim : Shade::plain);
                break;
            case far::DI_TEXT:
            case far::DI_VTEXT:
                draw_text(s, d, item, x[i], item.disabled() ? Shade::dim : Shade::plain);
                break;
            case far::DI_BUTTON:
            case far::DI_CHECKBOX:
            case far::DI_RADIOBUTTON:
                s.write(x[i], y, pressable_label(item), item_shade(d, i, Shade::plain));
                break;
            case far::DI_EDIT:
            case far::DI_PSWEDIT:
            case far::DI_FIXEDIT:
            case far::DI_COMBOBOX:
                draw_edit(s, d, i);
                if (item.dropped_down) dropped = &item;
                break;
            case far::DI_LISTBOX:
                draw_list_box(s, item);
                break;
        }
    }
    if (dropped) draw_drop_down(s, *dropped);
    return s;
}

Screen render_message(const HostMessage& box, std::intptr_t focused_button) {
    const Shade shade = box.warning() ? Shade::warning : Shade::plain;
    // A warning adds "! " before the title and draws the whole box in the warning shade.
    const std::wstring title = box.warning() ? L"! " + box.title : box.title;
    std::wstring buttons;
    int focused_at = -1, focused_length = 0;  // within `buttons`
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        const std::wstring text = without_hot_keys(box.buttons[i]);
        if (i) buttons += L' ';
        // The first button gets braces as the default one. Example: "Ok" and "Cancel" give "{ Ok }
        // [ Cancel ]"; with focused_button 1, focused_at is 7 and focused_length is 10.
        const std::wstring label = i == 0 ? L"{ " + text + L" }" : L"[ " + text + L" ]";
        if (static_cast<std::intptr_t>(i) == focused_button) {
            focused_at = length(buttons);
            focused_length = length(label);
        }
        buttons += label;
    }
    // A line of one "\x01" is a separator, as in the host.
    auto separator = [](const std::wstring& line) { return line == L"\x01"; };
    // The inside width is the widest of the title plus its two spaces, the button row and each
    // text line. Example: title 6 (8), buttons 17 and a line of 20 give inside 20 and width 30.
    int inside = std::max(length(title) + 2, length(buttons));
    for (const std::wstring& line : box.lines)
        if (!separator(line)) inside = std::max(inside, length(line));

    const int lines = static_cast<int>(box.lines.size());
    // Three margin columns and the frame sit on each side, and text starts at column 5.
    const int width = inside + 10;
    // Rows: top margin, frame, the lines, then a rule and the button row when there are buttons,
    // then frame and bottom margin: lines + 6, or lines + 4 without buttons.
    const int height = lines + (buttons.empty() ? 4 : 6);
    Screen s(width, height);
    for (int y = 0; y < height; ++y) s.fill(0, y, width, L' ', shade);
    s.frame(3, 1, width - 4, height - 2, true, shade);
    if (!title.empty()) {
        const std::wstring top = L" " + title + L" ";
        s.write((width - length(top)) / 2, 1, top, shade);
    }
    auto rule = [&](int y) {
        s.fill(3, y, width - 6, glyph::single_horizontal, shade);
        s.put(3, y, glyph::separator_left, shade);
        s.put(width - 4, y, glyph::separator_right, shade);
    };
    for (int i = 0; i < lines; ++i) {
        const std::wstring& line = box.lines[static_cast<std::size_t>(i)];
        if (separator(line)) {
            rule(2 + i);
            continue;
        }
        // FMSG_LEFTALIGN starts each line at column 5; otherwise each line is centred within the
        // inside width.
        const int x = (box.flags & far::FMSG_LEFTALIGN) ? 5 : 5 + (inside - length(line)) / 2;
        s.write(x, 2 + i, line, shade);
    }
    if (!buttons.empty()) {
        rule(2 + lines);
        const int x = (width - length(buttons)) / 2;
        s.write(x, 3 + lines, buttons, shade);
        // Only the focused button's cells are reshaded; the rest keep the box's shade.
        if (focused_at >= 0) s.shade(x + focused_at, 3 + lines, focused_length, Shade::focused);
    }
    return s;
}

}  // namespace farhost
