// The depth scan that guards TinyXML, against TinyXML itself: whatever the parser
// builds, the scan never reports less nesting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/xml_input.h"

namespace {

using tarvine::xml_nesting_depth;

// Each element adds one to the deepest of its children; text, comments, declarations and unknown
// nodes add nothing. For "<r><a/><b>t</b></r>": b is 1 + 0, r is 1 + max(1, 1) = 2, and the
// document node adds 0.
int depth_of(const TiXmlNode& node) {
    int deepest = 0;
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, depth_of(*child));
    return deepest + (node.ToElement() ? 1 : 0);
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Expected depths come from the scan's rules: "closes in a comment" has 10 opens, ten closes
// inside the comment that count for nothing, then 10 more opens, giving 20; in the multi-byte case
// each "\xE0" lead takes the bytes after it, so the "</a>" it starts closes nothing and 5 + 5
// opens give 10.
TEST(XmlInputDepth, CountsTheElementsTinyXmlNests) {
    const struct {
        const char* what;
        std::string text;
        int depth;
    } cases[] = {
        {"flat", "<r><a/><b>t</b></r>", 2},
        {"nested", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><pd><mod guid=\"x\"><homepage>h</homepage></mod></pd></r>", 4},
        {"unclosed", repeat("<a>", 100), 100},
        {"closes in a comment close nothing", repeat("<a>", 10) + "<!--" + repeat("</a>", 10) + "-->" + repeat("<a>", 10), 20},
        {"closes in CDATA close nothing", repeat("<a>", 10) + "<![CDATA[" + repeat("</a>", 10) + "]]>" + repeat("<a>", 10), 20},
        {"closes in quoted attributes close nothing", repeat("<a x='></a></a>'>", 10) + repeat("<a>", 10), 20},
        {"a close swallowed by a multi-byte lead", repeat("<a>", 5) + repeat("\xE0</a>", 5) + repeat("<a>", 5), 10},
        {"a 4-byte lead in an attribute value", repeat("<a x=\"\xF0\"\">\">", 5) + repeat("<a>", 5), 10},
        {"unknown nodes end at '>'", repeat("<a><!DOCTYPE '>'>", 5) + "<b>", 6},
        {"a declaration inside", "<a><?xml version='>' ?><b></b></a>", 2},
        {"text after the root ends the document", "<r></r>text<a><a><a>", 1},
        {"closes outside any element are unknown nodes", "</a></a><r><a></a></r>", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TiXmlDocument document;
        // Extra NUL bytes after the text keep any look-ahead past the last characters inside the
        // buffer TinyXML reads.
        std::string padded = c.text + std::string(4, '\0');
        document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
        // The scan gets the unpadded text and a limit of 1000, far above every case, so no count
        // is cut short.
        const int scanned = xml_nesting_depth(c.text, 1000);
        // The scan may count more than the tree holds but never less, so a limit checked on the
        // scan also bounds what TinyXML would build.
        EXPECT_GE(scanned, depth_of(document));
        EXPECT_EQ(scanned, c.depth);
    }
}

TEST(XmlInputDepth, StopsCountingPastTheLimit) {
    // Past the limit the scan stops and reports limit + 1: 5000 opens with limit 64 give 65, while
    // exactly 64 levels report 64, so the limit itself is allowed.
    EXPECT_EQ(xml_nesting_depth(repeat("<a>", 5000), 64), 65);
    EXPECT_EQ(xml_nesting_depth(repeat("<a>", 64) + repeat("</a>", 64), 64), 64);
}

TEST(XmlInputParse, RefusesDeepNestingAndParsesTheRest) {
    TiXmlDocument deep;
    // Deep input is refused before TinyXML parses it, which leaves the document with no children.
    EXPECT_FALSE(tarvine::parse_xml_input(deep, repeat("<a>", 65) + repeat("</a>", 65)));
    EXPECT_EQ(deep.FirstChild(), nullptr);
    TiXmlDocument limit;
    EXPECT_TRUE(tarvine::parse_xml_input(limit, repeat("<a>", 64) + repeat("</a>", 64)));
    EXPECT_EQ(depth_of(limit), 64);
    TiXmlDocument after_zero;
    // The 8-byte string holds a NUL after "<r/>"; the parse still succeeds, so the "<<<" after the
    // NUL does not make it fail.
    EXPECT_TRUE(tarvine::parse_xml_input(after_zero, std::string("<r/>\0<<<", 8)));
}

}  // namespace
