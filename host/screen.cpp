#include "screen.h"

namespace farhost {

Screen::Screen(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

void Screen::put(int x, int y, wchar_t ch, Shade shade) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cells_[static_cast<std::size_t>(y * width_ + x)] = {ch, shade};
}

void Screen::write(int x, int y, std::wstring_view text, Shade shade, int limit) {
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
    if (x2 < x1 || y2 < y1) return;
    const wchar_t horizontal = double_line ? glyph::double_horizontal : glyph::single_horizontal;
    const wchar_t vertical = double_line ? glyph::double_vertical : glyph::single_vertical;
    fill(x1, y1, x2 - x1 + 1, horizontal, shade);
    fill(x1, y2, x2 - x1 + 1, horizontal, shade);
    for (int y = y1; y <= y2; ++y) {
        put(x1, y, vertical, shade);
        put(x2, y, vertical, shade);
    }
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
        row.erase(row.find_last_not_of(L' ') + 1);
        all += row;
        all += L'\n';
    }
    if (!all.empty()) all.pop_back();
    return all;
}

}  // namespace farhost
