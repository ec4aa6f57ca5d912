// Draws a dialog or a message box into a Screen of its own size, the way the host
// lays them out. Conventions beyond Far's own (plain text has no colours):
// - a list line is "> √text": '>' marks the cursor line, '√' a checked line
//   (LIF_CHECKED); grey and disabled lines are dim;
// - disabled items are dim (see screen.h: spaces read as '·');
// - a warning box's title reads "! title";
// - '&' hot-key markers are not shown ("&&" shows one '&'), except in lists with
//   DIF_LISTNOAMPERSAND, which show their text as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dialog.h"
#include "message_box.h"
#include "screen.h"

namespace farhost {

Screen render_dialog(const Dialog& dialog);
// `focused_button` (an index into box.buttons, -1 none) is shaded as focused.
Screen render_message(const HostMessage& box, std::intptr_t focused_button = -1);

// A text as shown: hot-key markers removed.
std::wstring without_hot_keys(std::wstring_view text);

}  // namespace farhost
