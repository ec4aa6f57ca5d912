// The host's colours. Everything on the terminal is a farhost::Screen drawn as one
// layer: the panel screen, a host menu, a dialog or a message box. A cell's colour
// follows from its layer and its shade; on the panel layer the shades name the
// panel's parts (see panel_screen.h).
#pragma once

#include "screen.h"

namespace farhost {

enum class Layer {
    panel,
    menu,
    dialog,  // dialogs and message boxes; a warning box shades its cells `warning`
};

// One colour pair each; the numbers are ncurses' pair numbers.
enum class Colour : short {
    panel_text = 1,   // cyan on blue
    panel_title,      // black on cyan (also the key bar's labels)
    panel_heading,    // yellow on blue
    key_number,       // white on black
    menu_text,        // white on cyan
    menu_cursor,      // white on black
    dialog_text,      // black on light grey
    dialog_frame,     // bright white on light grey
    dialog_field,     // black on cyan (edit fields, the focused item, list cursor)
    dialog_dim,       // dark grey on light grey
    warning_text,     // bright white on red
    notice,           // the terminal's own colours (the "window too small" notice)
};

struct ColourChoice {
    short foreground;
    short background;
    bool bright;  // drawn bold: the bright variant of the foreground
};

// The colour of a cell showing `ch` in `shade` on `layer`. Frames (box-drawing
// characters) in a dialog's plain text are bright white, as the host draws them.
Colour colour_of(Layer layer, Shade shade, wchar_t ch);
// Curses colour numbers; `dark_grey` is the foreground used for dim text (colour 8
// where the terminal has 16 colours, otherwise black).
ColourChoice colour_choice(Colour colour, short dark_grey);

// Declares every pair to ncurses (after start_color).
void init_colour_pairs();

}  // namespace farhost
