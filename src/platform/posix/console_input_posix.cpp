// The terminal's bytes on standard input: a lone ESC byte is the Esc key; ESC followed
// at once by '[' or 'O' starts an escape sequence (arrows, function keys), which is
// read to its end and dropped like any other key; ESC and another byte is Alt with it.
#include "platform/console_input.h"

#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

bool byte_waiting() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) == 1 && (input.revents & POLLIN);
}

bool read_byte(unsigned char& byte) { return byte_waiting() && read(STDIN_FILENO, &byte, 1) == 1; }

}  // namespace

bool esc_key_pressed() {
    constexpr unsigned char escape = 0x1B;
    unsigned char byte = 0;
    bool have = read_byte(byte);
    while (have) {
        if (byte != escape) {
            have = read_byte(byte);
            continue;
        }
        unsigned char next = 0;
        if (!read_byte(next)) return true;  // nothing follows: the Esc key itself
        if (next == '[' || next == 'O') {
            // An escape sequence: parameters, then a final byte from '@' to '~'.
            while (read_byte(next) && !(next >= '@' && next <= '~')) {
            }
            have = read_byte(byte);
        } else if (next == escape) {
            return true;  // Esc pressed twice: the first one counts, the second stays read
        } else {
            have = read_byte(byte);  // ESC and a key is Alt with that key
        }
    }
    return false;
}

}  // namespace platform
