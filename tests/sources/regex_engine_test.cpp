// The engine against the standard library's on short texts (where the standard one is
// safe): same grammar, same stepping over empty matches. Then the hostile inputs the
// standard one cannot survive.
#include <gtest/gtest.h>

// GCC 12 warns falsely inside libstdc++'s regex when optimising with the sanitizers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "sources/regex_engine.h"

namespace tarvine {
namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;  // offset, length

Spans engine_matches(const std::string& pattern, const std::string& subject) {
    ByteRegex re;
    EXPECT_TRUE(re.compile(pattern)) << pattern;
    RegexWork work = RegexWork::for_text(subject.size());
    std::vector<std::string_view> found;
    EXPECT_TRUE(re.find_all(subject, work, found)) << pattern;
    Spans spans;
    for (auto m : found) spans.emplace_back(static_cast<std::size_t>(m.data() - subject.data()), m.size());
    return spans;
}

Spans standard_matches(const std::string& pattern, const std::string& subject) {
    const std::regex re(pattern, std::regex::ECMAScript);
    Spans spans;
    for (std::sregex_iterator it(subject.begin(), subject.end(), re), end; it != end; ++it)
        spans.emplace_back(static_cast<std::size_t>(it->position(0)), static_cast<std::size_t>(it->length(0)));
    return spans;
}

TEST(RegexEngine, FindsEveryMatchTheWayTheStandardIteratorSteps) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "abc"},                       // an empty match at every place, and at the end
        {"a*", "baaacaa"},                 // empty and non-empty matches mixed
        {"a*?", "aaa"},                    // lazy: only empty matches
        {"(?:)|b", "abba"},               // empty first, then the non-empty try at the same place
        {"\\b", "ab cd"},                  // zero-width, needs the character before each start
        {"^a", "aaa"},                     // anchored: only at the very start
        {"a$", "a\na"},                    // $ only at the very end
        {"^", "x\ny"},
        {"a.c", "abc a\nc a\rc"},          // the dot stops at line ends
        {"x(?=y)", "xyxzxy"},              // look-ahead past the match
        {"(a|ab)(c|bcd)", "abcd abc"},     // leftmost alternative first, not longest
        {"\\d+", "v1.22.333"},
        {"[^/]+\\.7z", "files/Far30b3367.x64.20130426.7z files/b.7z"},
        {"files/Far(\\d)(\\d)(\\d)?b(\\d+)\\.x\\d\\d\\.\\d+\\.7z",
         "<a href=\"files/Far30b3367.x86.20130426.7z\"> <a href=\"files/Far301b4000.x64.1.7z\">"},
    };
    for (const auto& [pattern, subject] : cases)
        EXPECT_EQ(engine_matches(pattern, subject), standard_matches(pattern, subject))
            << "pattern " << pattern << " on " << subject;
}

TEST(RegexEngine, SearchGivesGroupsOneToFourAndNothingForAbsentOnes) {
    struct Case {
        std::string pattern, text;
        bool found;
        std::array<const char*, 4> groups;  // null: group absent or did not take part
    };
    const std::vector<Case> cases = {
        {"(\\d)(\\d)(\\d)?b(\\d+)", "Far30b3367", true, {"3", "0", nullptr, "3367"}},
        {"(\\d)(\\d)(\\d)?b(\\d+)", "Far301b4000", true, {"3", "0", "1", "4000"}},
        {"v(\\d+)\\.(\\d+)", "x v1.2 v3.4", true, {"1", "2", nullptr, nullptr}},
        {"plain", "a plain text", true, {nullptr, nullptr, nullptr, nullptr}},
        {"(a)(b)(c)(d)(e)", "abcde", true, {"a", "b", "c", "d"}},
        {"x(?=y)", "x", false, {nullptr, nullptr, nullptr, nullptr}},  // the look-ahead needs what follows
        {"^b", "ab", false, {nullptr, nullptr, nullptr, nullptr}},
    };
    for (const auto& c : cases) {
        ByteRegex re;
        ASSERT_TRUE(re.compile(c.pattern));
        RegexWork work = RegexWork::for_text(c.text.size());
        bool found = true;
        std::array<std::optional<std::string_view>, 4> groups;
        ASSERT_TRUE(re.search(c.text, work, found, groups)) << c.pattern;
        EXPECT_EQ(found, c.found) << c.pattern;
        for (std::size_t i = 0; i < 4; ++i) {
            if (c.groups[i]) {
                ASSERT_TRUE(groups[i].has_value()) << c.pattern << " group " << i + 1;
                EXPECT_EQ(*groups[i], c.groups[i]) << c.pattern << " group " << i + 1;
            } else {
                EXPECT_FALSE(groups[i].has_value()) << c.pattern << " group " << i + 1;
            }
        }
    }
}

TEST(RegexEngine, RejectsWhatTheGrammarRejectsInBothWidths) {
    for (const char* bad : {"(", "a(b", "[a", "*a", "a{2,1}", "(?<", "\\"}) {
        ByteRegex re;
        EXPECT_FALSE(re.compile(bad)) << bad;
        const std::string narrow(bad);
        EXPECT_FALSE(wide_pattern_compiles(std::wstring(narrow.begin(), narrow.end()))) << bad;
    }
    for (const wchar_t* good : {L"", L"a(b)c", L"files/Far(\\d)(\\d)(\\d)?b(\\d+)\\.x\\d\\d\\.\\d+\\.7z",
                                L"\u00E9t\u00E9(\\d+)", L"[\u0400-\u04FF]+"})
        EXPECT_TRUE(wide_pattern_compiles(good));
    ByteRegex never_compiled;
    RegexWork work = RegexWork::for_text(1);
    std::vector<std::string_view> matches;
    EXPECT_FALSE(never_compiled.find_all("a", work, matches));
}

// Each of these either kills the process through the standard library (recursion per
// character) or runs for minutes; here each ends in an error of the engine.
TEST(RegexEngine, HostilePatternsAndPagesEndInAnErrorNotACrashOrAHang) {
    // Without the work budget the quadratic ones below would run for minutes on this.
    const std::string run_of_a(1 << 16, 'a');
    const std::string run_of_x(1 << 16, 'x');
    std::string page;
    while (page.size() < (1u << 20)) page += "<td>some cell text, no link here</td>\n";
    const std::vector<std::pair<std::string, const std::string*>> cases = {
        {"(.|\\n)*x", &page},                   // one very long match attempt: the stack limit
        {"(a*)*b", &run_of_a},             // exponential backtracking: the complexity limit
        {"(a|aa)*c", &run_of_a},
        {"(x+x+)+y", &run_of_x},
        {"(?=(a*))\\1b", &run_of_a},       // within the engine's limits, quadratic: the work budget
        {"(?:(?=(a*))\\1)*b", &run_of_a},
    };
    for (const auto& [pattern, subject] : cases) {
        ByteRegex re;
        ASSERT_TRUE(re.compile(pattern));
        RegexWork work = RegexWork::for_text(subject->size());
        std::vector<std::string_view> matches;
        EXPECT_FALSE(re.find_all(*subject, work, matches)) << pattern;
    }
}

TEST(RegexEngine, TheWorkBudgetLeavesOrdinaryPagesAlone) {
    std::string page;
    for (int i = 0; page.size() < (1u << 20); ++i)
        page += "<tr><td>notes</td><td><a href=\"files/Far30b" + std::to_string(3000 + i) +
                ".x64.20130426.7z\">get</a></td></tr>\n";
    for (const char* pattern : {R"(files/Far(\d)(\d)(\d)?b(\d+)\.x\d\d\.\d+\.7z)", R"x(href="([^"]*)")x",
                                R"x(href="(.*?)")x", R"x([^"]*\.7z)x", R"(.*\.7z)"}) {
        ByteRegex re;
        ASSERT_TRUE(re.compile(pattern));
        RegexWork work = RegexWork::for_text(page.size());
        std::vector<std::string_view> matches;
        EXPECT_TRUE(re.find_all(page, work, matches)) << pattern;
        EXPECT_GT(matches.size(), 10000u) << pattern;
    }
}

// A page with one long inline data: URI. From each slash in it the pattern below walks
// to the URI's end and back: quadratic in the URI's length (~15 M looks at characters),
// yet an ordinary check that must not end in an engine error.
TEST(RegexEngine, TheWorkBudgetAllowsQuadraticWorkOnALongRunOfText) {
    const std::string base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string uri;
    for (unsigned x = 12345; uri.size() < 30'000;) {
        x = x * 1103515245u + 12345u;
        uri += base64[(x >> 16) % 64];
    }
    std::string page = "<html><body><img src=\"data:image/png;base64," + uri + "\">\n";
    for (int i = 0; i < 20; ++i)
        page += "<a href=\"/files/tool-v1." + std::to_string(i) + ".7z\">tool 1." + std::to_string(i) + "</a>\n";
    ByteRegex re;
    ASSERT_TRUE(re.compile(R"(/[^"]+-v(\d+)\.(\d+)\.7z)"));
    RegexWork work = RegexWork::for_text(page.size());
    std::vector<std::string_view> matches;
    ASSERT_TRUE(re.find_all(page, work, matches));
    ASSERT_EQ(matches.size(), 20u);
    EXPECT_EQ(matches.back(), "/files/tool-v1.19.7z");
}

}  // namespace
}  // namespace tarvine
