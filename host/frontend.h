// What the user does, as the host asks for it: a front end answers message boxes and
// supplies the input of running dialogs. The scripted front end drives tests; a
// terminal front end drives the interactive host.
#pragma once

#include <cstdint>

#include "message_box.h"

namespace farhost {

class Frontend {
public:
    virtual ~Frontend() = default;

    // A box with buttons waits for the user's choice: a button index or -1 (Esc).
    // A box without buttons is only shown; its return value is not used.
    virtual std::intptr_t show_message(const HostMessage& box) = 0;
};

}  // namespace farhost
