// The Esc poll over a terminal's bytes: a lone ESC is the Esc key; escape sequences
// (arrows, function keys) and Alt with a key are other keys, read and dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/typed_input.h"
#include "ui/long_operation.h"

namespace tarvine {
namespace {

#ifndef _WIN32
TEST(EscPoll, OnlyALoneEscByteIsTheEscKey) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},
        {"\x1b", true},
        {"abc", false},
        {"\x1b[A", false},          // arrow up
        {"\x1b[15~", false},        // F5
        {"\x1bOP", false},          // F1
        {"\x1bx", false},           // Alt+x
        {"\x1b[Ax\x1b", true},      // keys, then Esc
        {"\x1b\x1b", true},
        {"\x1b\x1b[B", true},       // Esc, then an arrow
    };
    for (const auto& [typed, esc] : cases) {
        testing_host::TypedInput input(typed);
        ASSERT_TRUE(input.ok());
        EXPECT_EQ(esc_pressed(), esc) << testing::PrintToString(typed);
    }
}

TEST(EscPoll, KeysBeforeTheEscAreLostAndThoseAfterItStayWaiting) {
    testing_host::TypedInput input("ab\x1b\x1b\x1b");
    ASSERT_TRUE(input.ok());
    EXPECT_TRUE(esc_pressed());   // "ab" dropped, then Esc Esc
    EXPECT_TRUE(esc_pressed());   // the third Esc was still waiting
    EXPECT_FALSE(esc_pressed());  // nothing left
}
#endif

}  // namespace
}  // namespace tarvine
