/*
 * Lays out the host's own text screens into Screen buffers: the plug-in panel with its columns,
 * status line and key bar, and the framed menus. panel_lines turns the registry into rows,
 * layout_panel draws them and copies in the row built by layout_key_bar, and layout_menu sizes
 * itself to its title and entries. Nothing here touches the terminal; callers place the returned
 * Screens.
 */
#include "panel_screen.h"

#include <algorithm>
#include <array>

namespace farhost {

namespace {

// Takes each wchar_t as one cell, narrowed to int for the layout arithmetic.
int length(const std::wstring& s) { return static_cast<int>(s.size()); }

std::wstring version_text(const far::VersionInfo& v) {
    return std::to_wstring(v.Major) + L"." + std::to_wstring(v.Minor) + L"." + std::to_wstring(v.Revision) + L"." +
           std::to_wstring(v.Build);
}

std::wstring file_name(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Text centred in `width` cells from x.
void centred(Screen& s, int x, int y, int width, const std::wstring& text, Shade shade) {
    // Text longer than the width is cut to it and starts at x; shorter text puts the odd cell on
    // the right, e.g. 5 characters in 10 cells start at x+2.
    const int shown = std::min(width, length(text));
    s.write(x + (width - shown) / 2, y, text, shade, shown);
}

}  // namespace

std::vector<PanelLine> panel_lines(const PluginRegistry& plugins) {
    std::vector<PanelLine> lines;
    for (const Plugin* plugin : plugins.all()) {
        PanelLine line;
        line.title = plugin->title;
        // An unloaded module shows "(unloaded)" in place of its version.
        line.version = plugin->loaded ? version_text(plugin->global_info.Version) : L"(unloaded)";
        line.file = file_name(plugin->module_path);
        lines.push_back(std::move(line));
    }
    return lines;
}

Screen layout_key_bar(int width) {
    static const std::array<const wchar_t*, 12> labels = {L"Help", L"", L"", L"", L"", L"", L"",
                                                          L"", L"Conf", L"Quit", L"Plugins", L""};
    Screen s(width, 1);
    // Each label gets an equal share of what the numbers leave; what is left over goes
    // first to labels that would be cut, then to the last one.
    int digits = 0;
    // The twelve key numbers take nine one-digit and three two-digit labels, 15 cells in all.
    for (std::size_t i = 0; i < labels.size(); ++i) digits += length(std::to_wstring(i + 1));
    // For an 80-column bar base is (80-15)/12 = 5 and spare 5; "Plugins" takes 2 more to show
    // whole and the last label gets the remaining 3, filling exactly 80. The max(0, …) keeps a
    // narrow bar from going negative.
    const int base = std::max(0, (width - digits) / static_cast<int>(labels.size()));
    int spare = std::max(0, width - digits - base * static_cast<int>(labels.size()));
    std::array<int, 12> widths{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int more = std::min(spare, std::max(0, length(labels[i]) - base));
        widths[i] = base + more;
        spare -= more;
    }
    widths.back() += spare;
    int x = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::wstring number = std::to_wstring(i + 1);
        s.write(x, 0, number, Shade::field);
        x += length(number);
        // The background is filled first so blank labels still show as a shaded field; the label
        // is cut to its width.
        s.fill(x, 0, widths[i], L' ', Shade::focused);
        s.write(x, 0, labels[i], Shade::focused, widths[i]);
        x += widths[i];
    }
    return s;
}

Screen layout_panel(const std::vector<PanelLine>& lines, int width, int height) {
    Screen s(width, height);
    // Below the minimum size a blank Screen comes back, so the column arithmetic below never goes
    // negative.
    if (width < panel_min_width || height < panel_min_height) return s;
    const int bottom = height - 2;  // the frame's last row; the key bar is below it
    for (int y = 0; y <= bottom; ++y) s.fill(0, y, width, L' ', Shade::plain);
    s.frame(0, 0, width - 1, bottom, true, Shade::plain);
    centred(s, 1, 0, width - 2, L" Plug-ins ", Shade::focused);

    // Columns: title, version, file name; single lines between them.
    const int inside = width - 2;
    const int version_width = 15;
    // For an 80-column panel inside is 78: title 30 cells from x 1, version 15 from x 32, file 31
    // from x 48, separators at 31 and 47.
    const int title_width = (inside - version_width - 2) / 2;
    const int file_width = inside - version_width - title_width - 2;
    const int title_x = 1, version_x = title_x + title_width + 1, file_x = version_x + version_width + 1;
    // The rule sits two rows above the frame's bottom, leaving one row between them for the status
    // text.
    const int status_rule = bottom - 2;
    for (int y = 1; y < status_rule; ++y) {
        s.put(version_x - 1, y, glyph::single_vertical, Shade::plain);
        s.put(file_x - 1, y, glyph::single_vertical, Shade::plain);
    }
    centred(s, title_x, 1, title_width, L"Title", Shade::cursor);
    centred(s, version_x, 1, version_width, L"Version", Shade::cursor);
    centred(s, file_x, 1, file_width, L"File", Shade::cursor);

    // Entries fill rows 2 up to the rule; plug-ins beyond that are not shown, as the list does not
    // scroll.
    const int rows = status_rule - 2;
    for (int i = 0; i < rows && i < static_cast<int>(lines.size()); ++i) {
        const PanelLine& line = lines[static_cast<std::size_t>(i)];
        const int y = 2 + i;
        // Each column keeps a one-cell margin on either side, so texts are cut at its width minus
        // 2.
        s.write(title_x + 1, y, line.title, Shade::plain, title_width - 2);
        s.write(version_x + 1, y, line.version, Shade::plain, version_width - 2);
        s.write(file_x + 1, y, line.file, Shade::plain, file_width - 2);
    }

    // The status line under the list.
    s.fill(1, status_rule, inside, glyph::single_horizontal, Shade::plain);
    s.put(0, status_rule, glyph::separator_left, Shade::plain);
    s.put(width - 1, status_rule, glyph::separator_right, Shade::plain);
    // Tees join the two column separators to the rule.
    s.put(version_x - 1, status_rule, L'\u2534', Shade::plain);  // ┴
    s.put(file_x - 1, status_rule, L'\u2534', Shade::plain);
    // Counts every known plug-in, including those beyond the visible rows.
    const std::wstring count = std::to_wstring(lines.size()) + (lines.size() == 1 ? L" plug-in" : L" plug-ins");
    s.write(2, status_rule + 1, count + L"   F11 plug-ins menu   F9 configuration   F10 quit", Shade::plain,
            inside - 2);

    const Screen bar = layout_key_bar(width);
    // The key bar is copied cell by cell into the last row, below the frame.
    for (int x = 0; x < width; ++x) s.put(x, height - 1, bar.at(x, 0).ch, bar.at(x, 0).shade);
    return s;
}

Screen layout_menu(const std::wstring& title, const std::vector<std::wstring>& entries, int cursor) {
    // The inside is the title plus four cells or the widest entry plus two, whichever is larger;
    // e.g. "Plugins" and "Configure" both give 11, so the menu is 17 wide. An empty list still
    // keeps one row.
    int inside = length(title) + 4;
    for (const std::wstring& entry : entries) inside = std::max(inside, length(entry) + 2);
    const int rows = std::max<int>(1, static_cast<int>(entries.size()));
    const int width = inside + 6;  // a space, the frame and a space on either side
    const int height = rows + 4;
    Screen s(width, height);
    for (int y = 0; y < height; ++y) s.fill(0, y, width, L' ', Shade::plain);
    // The frame stands inside two blank columns and one blank row on every side.
    s.frame(2, 1, width - 3, height - 2, true, Shade::plain);
    if (!title.empty()) centred(s, 3, 1, width - 6, L" " + title + L" ", Shade::plain);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        // A cursor outside the entries, such as -1, shades none of them.
        const Shade shade = i == cursor ? Shade::cursor : Shade::plain;
        s.fill(3, 2 + i, inside, L' ', shade);
        s.write(4, 2 + i, entries[static_cast<std::size_t>(i)], shade, inside - 2);
    }
    return s;
}

}  // namespace farhost
