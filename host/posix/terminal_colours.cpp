/*
 * Maps each drawn cell to one of the host's colour pairs and declares those pairs to ncurses.
 * colour_of picks a Colour from the cell's layer, shade and character. colour_choice turns a
 * Colour into a curses foreground, background and boldness. init_colour_pairs walks every Colour
 * from panel_text to notice and declares each as the pair of the same number, so a Colour value
 * can serve directly as a pair number.
 */
#include "terminal_colours.h"

#include <curses.h>

namespace farhost {

namespace {

// U+2500 to U+257F is the Unicode box-drawing block, which holds every frame and separator glyph
// in screen.h.
bool box_drawing(wchar_t ch) { return ch >= 0x2500 && ch <= 0x257F; }

}  // namespace

Colour colour_of(Layer layer, Shade shade, wchar_t ch) {
    switch (layer) {
        case Layer::panel:
            switch (shade) {
                case Shade::focused: return Colour::panel_title;
                case Shade::field: return Colour::key_number;
                case Shade::cursor: return Colour::panel_heading;
                default: return Colour::panel_text;
            }
        case Layer::menu:
            return shade == Shade::cursor || shade == Shade::focused ? Colour::menu_cursor : Colour::menu_text;
        case Layer::dialog:
            switch (shade) {
                // Only frame characters in plain cells get the frame colour; a frame drawn in
                // another shade takes that shade's colour.
                case Shade::plain: return box_drawing(ch) ? Colour::dialog_frame : Colour::dialog_text;
                case Shade::field:
                case Shade::focused:
                case Shade::cursor: return Colour::dialog_field;
                case Shade::dim: return Colour::dialog_dim;
                case Shade::warning: return Colour::warning_text;
            }
    }
    // Reached only for a layer value outside the three enumerators, since every layer case
    // returns.
    return Colour::notice;
}

ColourChoice colour_choice(Colour colour, short dark_grey) {
    switch (colour) {
        case Colour::panel_text: return {COLOR_CYAN, COLOR_BLUE, false};
        case Colour::panel_title: return {COLOR_BLACK, COLOR_CYAN, false};
        case Colour::panel_heading: return {COLOR_YELLOW, COLOR_BLUE, true};
        case Colour::key_number: return {COLOR_WHITE, COLOR_BLACK, true};
        case Colour::menu_text: return {COLOR_WHITE, COLOR_CYAN, true};
        case Colour::menu_cursor: return {COLOR_WHITE, COLOR_BLACK, true};
        case Colour::dialog_text: return {COLOR_BLACK, COLOR_WHITE, false};
        case Colour::dialog_frame: return {COLOR_WHITE, COLOR_WHITE, true};
        case Colour::dialog_field: return {COLOR_BLACK, COLOR_CYAN, false};
        case Colour::dialog_dim: return {dark_grey, COLOR_WHITE, false};
        case Colour::warning_text: return {COLOR_WHITE, COLOR_RED, true};
        case Colour::notice: return {-1, -1, false};
    }
    return {-1, -1, false};
}

void init_colour_pairs() {
    // use_default_colors lets -1 stand for the terminal's own colours, which the notice pair
    // relies on.
    use_default_colors();
    const short dark_grey = COLORS >= 16 ? 8 : COLOR_BLACK;
    // The loop relies on the enum's values running without gaps from panel_text to notice.
    for (short pair = static_cast<short>(Colour::panel_text); pair <= static_cast<short>(Colour::notice); ++pair) {
        const ColourChoice choice = colour_choice(static_cast<Colour>(pair), dark_grey);
        init_pair(pair, choice.foreground, choice.background);
    }
}

}  // namespace farhost
