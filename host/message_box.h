// A message box as the host shows it: title, text lines, buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "farapi/plugin_api.h"

namespace farhost {

struct HostMessage {
    far::FARMESSAGEFLAGS flags = 0;
    std::wstring title;
    std::vector<std::wstring> lines;
    std::vector<std::wstring> buttons;  // empty: shown and left at once (a progress box)
    std::intptr_t result = -1;          // the chosen button, -1 for Esc or no buttons

    bool warning() const { return (flags & far::FMSG_WARNING) != 0; }
};

// Builds the box the way the host reads the Message service's arguments: the first
// item is the title; with a FMSG_MB_* set the buttons are the host's own, otherwise the
// last `buttons_number` items; FMSG_ALLINONE passes one text whose lines are separated
// by line feeds.
HostMessage make_message_box(far::FARMESSAGEFLAGS flags, const wchar_t* const* items, std::size_t items_number,
                            std::intptr_t buttons_number);

}  // namespace farhost
