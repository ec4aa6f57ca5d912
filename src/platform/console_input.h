// Key presses waiting in the console's input, as the check and install runs poll them.
#pragma once

namespace platform {

// Reads the waiting input, record by record, until an Esc key press: true then (the
// records after it stay waiting). What was read before it, and everything when there
// is no Esc press, is consumed and lost.
bool esc_key_pressed();

}  // namespace platform
