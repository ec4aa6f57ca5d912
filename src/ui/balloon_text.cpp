/*
 * Fills the balloon message with the update count, capped at balloon_text_limit units.
 */
#include "ui/balloon_text.h"

#include "ui/message_format.h"

namespace tarvine {

std::wstring balloon_text(const std::wstring& format, int count) {
    return format_integers(format, {count}, balloon_text_limit);
}

}  // namespace tarvine
