/*
 * Keeps a width-by-height grid of cells in one row-major vector, where cell (x, y) sits at y *
 * width + x. Drawing goes through put, which drops writes outside the grid and stores control
 * characters as console glyphs. The exception is shade, which clips on its own and leaves
 * characters alone. lines and text read the grid back as strings.
 */
#include "screen.h"

#include <cstdint>

namespace farhost {

// Negative sizes become 0, giving an empty grid in which every put is dropped.
Screen::Screen(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

namespace {

// The console shows the control characters 1 to 31 as the glyphs of the old OEM code
// page (U+001A as an arrow, a line feed inside a text as a ◙): they never break a line.
wchar_t console_glyph(wchar_t ch) {
    // Indexed by the character code; entry 0 is a space.
    static constexpr wchar_t glyphs[32] = {
        L' ',      L'\u263A', L'\u263B', L'\u2665', L'\u2666', L'\u2663', L'\u2660', L'\u2022',
        L'\u25D8', L'\u25CB', L'\u25D9', L'\u2642', L'\u2640', L'\u266A', L'\u266B', L'\u263C',
        L'\u25BA', L'\u25C4', L'\u2195', L'\u203C', L'\u00B6', L'\u00A7', L'\u25AC', L'\u21A8',
        L'\u2191', L'\u2193', L'\u2192', L'\u2190', L'\u221F', L'\u2194', L'\u25B2', L'\u25BC'};
    const auto code = static_cast<std::uint32_t>(ch);
    return code < 32 ? glyphs[code] : ch;
}

}  // namespace

void Screen::put(int x, int y, wchar_t ch, Shade shade) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cells_[static_cast<std::size_t>(y * width_ + x)] = {console_glyph(ch), shade};
}

void Screen::write(int x, int y, std::wstring_view text, Shade shade, int limit) {
    // A negative limit, or one beyond the text's length, writes the whole text; limit 3 with
    // "Hello" writes "Hel".
    const int count = limit >= 0 && static_cast<std::size_t>(limit) < text.size() ? limit : static_cast<int>(text.size());
    for (int i = 0; i < count; ++i) put(x + i, y, text[static_cast<std::size_t>(i)], shade);
}

void Screen::fill(int x, int y, int count, wchar_t ch, Shade shade) {
    for (int i = 0; i < count; ++i) put(x + i, y, ch, shade);
}

void Screen::shade(int x, int y, int count, Shade shade) {
    if (y < 0 || y >= height_) return;
    for (int i = 0; i < count; ++i)
        if (x + i >= 0 && x + i < width_) cells_[static_cast<std::size_t>(y * width_ + x + i)].shade = shade;
}

void Screen::frame(int x1, int y1, int x2, int y2, bool double_line, Shade shade) {
    // An inverted rectangle draws nothing.
    if (x2 < x1 || y2 < y1) return;
    const wchar_t horizontal = double_line ? glyph::double_horizontal : glyph::single_horizontal;
    const wchar_t vertical = double_line ? glyph::double_vertical : glyph::single_vertical;
    fill(x1, y1, x2 - x1 + 1, horizontal, shade);
    fill(x1, y2, x2 - x1 + 1, horizontal, shade);
    for (int y = y1; y <= y2; ++y) {
        put(x1, y, vertical, shade);
        put(x2, y, vertical, shade);
    }
    // The corners are drawn after the edges, so each corner overwrites the line that ran through
    // it.
    put(x1, y1, double_line ? glyph::double_top_left : glyph::single_top_left, shade);
    put(x2, y1, double_line ? glyph::double_top_right : glyph::single_top_right, shade);
    put(x1, y2, double_line ? glyph::double_bottom_left : glyph::single_bottom_left, shade);
    put(x2, y2, double_line ? glyph::double_bottom_right : glyph::single_bottom_right, shade);
}

std::vector<std::wstring> Screen::lines() const {
    std::vector<std::wstring> rows;
    rows.reserve(static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        std::wstring row;
        row.reserve(static_cast<std::size_t>(width_));
        for (int x = 0; x < width_; ++x) {
            const Cell& cell = at(x, y);
            row.push_back(cell.shade == Shade::dim && cell.ch == L' ' ? glyph::dim_space : cell.ch);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::wstring Screen::text() const {
    std::wstring all;
    for (std::wstring& row : lines()) {
        // find_last_not_of gives npos on an all-space row, and npos + 1 wraps to 0, so such a row
        // becomes empty. A dim space already reads as the dim glyph here, so it is not trimmed.
        row.erase(row.find_last_not_of(L' ') + 1);
        all += row;
        all += L'\n';
    }
    // Drops the final '\n', so n rows are joined by n - 1 separators; an empty screen gives an
    // empty string.
    if (!all.empty()) all.pop_back();
    return all;
}

}  // namespace farhost
