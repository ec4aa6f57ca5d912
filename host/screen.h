// A rectangle of character cells as a console would show it: each cell a character
// and a shade (the role a colour would play). Dialogs and message boxes are drawn
// into one; tests read it back as plain text.
//
// Plain text shows what colours cannot: in dim cells (disabled items, grey list
// lines) a space reads as '·', so "[ ] Use NTLM" disabled reads "[·]·Use·NTLM".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace farhost {

enum class Shade : std::uint8_t {
    plain,
    field,    // the inside of an edit or combo box
    focused,  // the item with the focus
    cursor,   // a list's cursor line
    dim,      // disabled items, grey list lines
    warning,  // a warning box
};

struct Cell {
    wchar_t ch = L' ';
    Shade shade = Shade::plain;
};

class Screen {
public:
    Screen() = default;
    Screen(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const Cell& at(int x, int y) const { return cells_[static_cast<std::size_t>(y * width_ + x)]; }

    // Drawing; whatever falls outside the rectangle is dropped.
    void put(int x, int y, wchar_t ch, Shade shade = Shade::plain);
    // Writes `text` from (x, y), at most `limit` cells when limit >= 0.
    void write(int x, int y, std::wstring_view text, Shade shade = Shade::plain, int limit = -1);
    void fill(int x, int y, int count, wchar_t ch, Shade shade = Shade::plain);
    void shade(int x, int y, int count, Shade shade);
    // A frame; `double_line` gives ╔═╗║╚╝, otherwise ┌─┐│└┘.
    void frame(int x1, int y1, int x2, int y2, bool double_line, Shade shade = Shade::plain);

    // Where a front end puts the text cursor (the caret of the focused edit), -1 none.
    int cursor_x = -1;
    int cursor_y = -1;

    // The rows as plain text (see above), trailing spaces kept.
    std::vector<std::wstring> lines() const;
    // The rows joined with '\n', each without trailing spaces.
    std::wstring text() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Cell> cells_;
};

// Box-drawing characters, by name.
namespace glyph {
constexpr wchar_t double_top_left = L'\u2554';      // ╔
constexpr wchar_t double_top_right = L'\u2557';     // ╗
constexpr wchar_t double_bottom_left = L'\u255A';   // ╚
constexpr wchar_t double_bottom_right = L'\u255D';  // ╝
constexpr wchar_t double_horizontal = L'\u2550';    // ═
constexpr wchar_t double_vertical = L'\u2551';      // ║
constexpr wchar_t single_top_left = L'\u250C';      // ┌
constexpr wchar_t single_top_right = L'\u2510';     // ┐
constexpr wchar_t single_bottom_left = L'\u2514';   // └
constexpr wchar_t single_bottom_right = L'\u2518';  // ┘
constexpr wchar_t single_horizontal = L'\u2500';    // ─
constexpr wchar_t single_vertical = L'\u2502';      // │
constexpr wchar_t separator_left = L'\u255F';       // ╟
constexpr wchar_t separator_right = L'\u2562';      // ╢
constexpr wchar_t double_separator_left = L'\u2560';   // ╠
constexpr wchar_t double_separator_right = L'\u2563';  // ╣
constexpr wchar_t check_mark = L'\u221A';           // √
constexpr wchar_t arrow_down = L'\u2193';           // ↓
constexpr wchar_t radio_on = L'\u2022';             // •
constexpr wchar_t dim_space = L'\u00B7';            // ·
}  // namespace glyph

}  // namespace farhost
