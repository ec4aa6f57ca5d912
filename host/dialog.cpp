/*
 * Keeps the host's dialog items consistent without sending any events: which items may take focus,
 * how many list lines fit, the title, radio groups, and the list cursor and scroll position.
 * set_list_cursor clamps the cursor, then hands off to scroll_to_cursor, which scrolls the list as
 * little as it must and ends in clamp_list_top. Both scrolling steps size the view with list_rows.
 * nearest_selectable searches one direction with selectable_line and then the other.
 */
#include "dialog.h"

#include <algorithm>

namespace farhost {

namespace {

// A combo box's drop-down shows at most this many lines at once.
constexpr std::intptr_t drop_down_rows = 8;

}  // namespace

// Static texts and boxes never take focus, whatever their flags; any other item refuses it when
// disabled, hidden or marked no-focus.
bool DialogItem::can_have_focus() const {
    switch (type) {
        case far::DI_TEXT:
        case far::DI_VTEXT:
        case far::DI_SINGLEBOX:
        case far::DI_DOUBLEBOX:
            return false;
        default:
            return !has(far::DIF_DISABLE | far::DIF_HIDDEN | far::DIF_NOFOCUS);
    }
}

// A combo box sizes by its drop-down, 1 to 8 rows: 3 entries give 3, 20 give 8, none gives 1.
// Other lists use their height less two frame rows: y1=2, y2=11, boxed, gives 8.
std::intptr_t DialogItem::list_rows() const {
    if (type == far::DI_COMBOBOX)
        return std::max<std::intptr_t>(1, std::min<std::intptr_t>(drop_down_rows, std::ssize(lines)));
    const std::intptr_t rows = y2 - y1 + 1 - (has(far::DIF_LISTNOBOX) ? 0 : 2);
    return std::max<std::intptr_t>(1, rows);
}

std::wstring Dialog::title() const {
    for (const DialogItem& item : items)
        if (item.type == far::DI_DOUBLEBOX || item.type == far::DI_SINGLEBOX) return item.text;
    return {};
}

// index must name an existing item, since it is read unchecked; the walk goes back until an item
// starts a group or the previous is no radio button, then forward until the next starts a group or
// is no radio button.
void Dialog::clear_radio_group(std::intptr_t index) {
    auto radio = [&](std::intptr_t i) { return valid_item(i) && items[static_cast<std::size_t>(i)].type == far::DI_RADIOBUTTON; };
    auto starts_group = [&](std::intptr_t i) { return items[static_cast<std::size_t>(i)].has(far::DIF_GROUP); };
    std::intptr_t first = index;
    while (!starts_group(first) && radio(first - 1)) --first;
    std::intptr_t last = index;
    while (radio(last + 1) && !starts_group(last + 1)) ++last;
    for (std::intptr_t i = first; i <= last; ++i) items[static_cast<std::size_t>(i)].selected = 0;
}

std::intptr_t selectable_line(const std::vector<ListLine>& lines, std::intptr_t from, int step) {
    for (std::intptr_t i = from; i >= 0 && i < std::ssize(lines); i += step)
        if (lines[static_cast<std::size_t>(i)].selectable()) return i;
    return -1;
}

// A pos past the end is clamped to the last line; searching the other way when step finds nothing
// means -1 only when no line at all is selectable.
std::intptr_t nearest_selectable(const std::vector<ListLine>& lines, std::intptr_t pos, int step) {
    if (lines.empty()) return -1;
    pos = std::clamp<std::intptr_t>(pos, 0, std::ssize(lines) - 1);
    const std::intptr_t found = selectable_line(lines, pos, step);
    return found >= 0 ? found : selectable_line(lines, pos, -step);
}

void set_list_cursor(DialogItem& item, std::intptr_t pos) {
    // An empty list has no cursor, so -1, with the view reset to the top.
    if (item.lines.empty()) {
        item.list_pos = -1;
        item.list_top = 0;
        return;
    }
    item.list_pos = std::clamp<std::intptr_t>(pos, 0, std::ssize(item.lines) - 1);
    scroll_to_cursor(item);
}

void scroll_to_cursor(DialogItem& item) {
    const std::intptr_t rows = item.list_rows();
    const std::intptr_t pos = item.dropped_down ? item.drop_pos : item.list_pos;
    // Scrolls the least needed: 8 rows, top 0, cursor 10 gives top 10-8+1=3. A cursor of -1 moves
    // nothing but the clamp below.
    if (pos >= 0) {
        if (pos < item.list_top) item.list_top = pos;
        if (pos >= item.list_top + rows) item.list_top = pos - rows + 1;
    }
    clamp_list_top(item);
}

void clamp_list_top(DialogItem& item) {
    // 20 lines in 8 rows give a last top of 12; fewer lines than rows give 0.
    const std::intptr_t last_top = std::max<std::intptr_t>(0, std::ssize(item.lines) - item.list_rows());
    item.list_top = std::clamp<std::intptr_t>(item.list_top, 0, last_top);
}

}  // namespace farhost
