// What the user does, as the host asks for it: a front end answers message boxes and
// supplies the input of running dialogs. The scripted front end drives tests; a
// terminal front end drives the interactive host.
#pragma once

#include <cstdint>

#include "dialog.h"
#include "dialog_input.h"
#include "message_box.h"

namespace farhost {

class Frontend {
public:
    virtual ~Frontend() = default;

    // A box with buttons waits for the user's choice: a button index or -1 (Esc).
    // A box without buttons is only shown; its return value is not used.
    virtual std::intptr_t show_message(const HostMessage& box) = 0;

    // A running dialog waits for the user. Returning `gone` means nobody will answer:
    // the dialog closes as with Esc; `nothing_yet` lets the host do its idle work
    // (ACTL_SYNCHRO events) before it asks again. The default is a front end without
    // a user.
    virtual DialogInput next_dialog_input(const Dialog&) { return DialogInput::none(); }

    // A dialog starts running, is redrawn on the plug-in's request (DM_REDRAW), and
    // has closed with `exit_code`.
    virtual void dialog_opened(const Dialog&) {}
    virtual void dialog_redrawn(const Dialog&) {}
    virtual void dialog_closed(const Dialog&, std::intptr_t /*exit_code*/) {}
};

}  // namespace farhost
