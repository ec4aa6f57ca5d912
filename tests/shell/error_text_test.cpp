/*
 * Tests the helpers that fill the error_text member of any object passed to them. set_error keeps
 * the text alone for code 0. For any other code it appends a newline, the code as eight upper-case
 * hex digits in brackets and, when the system has words for that code, a space and those words
 * with trailing line breaks and spaces removed. set_error_detail puts one more line, possibly
 * empty, between the text and the code. pass_error copies one object's error text into another.
 */
#include "shell/error_text.h"

#include <gtest/gtest.h>

namespace {

// The functions need nothing from the object but a wide string member named error_text, so this
// bare holder is enough to test them.
struct Holder {
    std::wstring error_text;
};

using tarvine::set_error;
using tarvine::set_error_detail;

// With code 0 nothing is trimmed or added, and a null text gives an empty string.
TEST(ErrorText, CodeZeroKeepsTheTextExactly) {
    Holder h;
    set_error(h, L"Unable to read  \r\n ", 0);
    EXPECT_EQ(h.error_text, L"Unable to read  \r\n ");
    set_error(h, nullptr, 0);
    EXPECT_EQ(h.error_text, L"");
}

// Code 5 is written as [0x00000005]. The system's description depends on the machine, so only the
// prefix is pinned, and the end is checked to show that trailing line breaks and spaces were cut.
TEST(ErrorText, KnownCodeAppendsBracketedNumberAndDescription) {
    Holder h;
    set_error(h, L"Unable to delete file", 5);
    const std::wstring prefix = L"Unable to delete file\n[0x00000005] ";
    ASSERT_EQ(h.error_text.compare(0, prefix.size(), prefix), 0) << h.error_text.size();
    EXPECT_GT(h.error_text.size(), prefix.size());  // the system's words follow
    const wchar_t last = h.error_text.back();
    EXPECT_TRUE(last != L'\n' && last != L'\r' && last != L' ');
}

TEST(ErrorText, EmptyTextStartsWithTheBracketedCode) {
    Holder h;
    set_error(h, L"", 2);
    EXPECT_EQ(h.error_text.rfind(L"[0x00000002]", 0), 0u);
}

// With no description for the code, the text ends right after the closing bracket.
TEST(ErrorText, UnknownCodeLeavesTheBracketedNumberAlone) {
    Holder h;
    set_error(h, L"WinHttpConnect failed", 0x0000BEEF);
    EXPECT_EQ(h.error_text, L"WinHttpConnect failed\n[0x0000BEEF]");
}

// Codes with the top bit set print as unsigned eight-digit hex, never as a negative number or with
// more digits.
TEST(ErrorText, CodesAboveSignedRangePrintAsEightDigits) {
    Holder h;
    set_error(h, L"x", 0xFEDCBA98);
    EXPECT_EQ(h.error_text, L"x\n[0xFEDCBA98]");
    set_error(h, L"x", 0x80004005);
    EXPECT_EQ(h.error_text.rfind(L"x\n[0x80004005]", 0), 0u);
}

// 12029 is 0x2EFD. Without a message module the system gives no words and the result is the text
// and bracket alone. With a module, only that same prefix is required.
TEST(ErrorText, MessageModuleIsAskedOnlyWhenTheSystemKnowsNothing) {
    Holder with_module, without_module;
    set_error(with_module, L"Send failed", 12029, platform::http_message_module());
    set_error(without_module, L"Send failed", 12029);
    EXPECT_EQ(without_module.error_text, L"Send failed\n[0x00002EFD]");
    // Wine's WinHTTP has no message table; a description is optional there, the
    // bracketed code is not.
    EXPECT_EQ(with_module.error_text.rfind(L"Send failed\n[0x00002EFD]", 0), 0u);
}

TEST(ErrorText, NewFailureOverwritesTheOldOne) {
    Holder h;
    set_error(h, L"first", 0);
    set_error(h, L"second", 0);
    EXPECT_EQ(h.error_text, L"second");
}

TEST(ErrorText, DetailLineIsWrittenEvenWhenEmpty) {
    Holder h;
    set_error_detail(h, L"Unable to delete file", L"", 0);
    EXPECT_EQ(h.error_text, L"Unable to delete file\n");
    set_error_detail(h, L"Unable to delete file", L"C:\\x.dll", 0xBEEF);
    EXPECT_EQ(h.error_text, L"Unable to delete file\nC:\\x.dll\n[0x0000BEEF]");
}

// pass_error returns false in both calls. Passing an object to itself leaves its text as it was.
TEST(ErrorText, PassingOnCopiesUnlessSameObject) {
    Holder callee{L"inner failure"}, caller{L"old"};
    EXPECT_FALSE(tarvine::pass_error(caller, callee));
    EXPECT_EQ(caller.error_text, L"inner failure");
    EXPECT_FALSE(tarvine::pass_error(caller, caller));
    EXPECT_EQ(caller.error_text, L"inner failure");
}

}  // namespace
