// What is newer, and how versions read in the dialogs.
#include <gtest/gtest.h>

#include "sources/version_numbers.h"

namespace {

using tarvine::PluginVersion;

// Read from the cases: all four fields zero prints "n/a"; otherwise major.minor always, revision
// added when revision or build is set, build added when set, each field printed as its low 32 bits
// read as signed.
TEST(VersionNumbers, FormatShowsAsManyFieldsAsAreSet) {
    struct Case {
        PluginVersion version;
        const wchar_t* text;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, L"n/a"},
        {{0, 1, 0, 0}, L"0.1"},
        {{1, 0, 0, 0}, L"1.0"},
        {{0, 0, 0, 5}, L"0.0.0.5"},
        {{0, 0, 3, 0}, L"0.0.3"},
        {{1, 2, 3, 0}, L"1.2.3"},
        {{1, 2, 0, 5}, L"1.2.0.5"},
        {{3, 0, 0, 3367}, L"3.0.0.3367"},
        // Only the low 32 bits print, as a signed number.
        {{0xFFFFFFFF, 0, 0, 0}, L"-1.0"},
        {{1, 0xFFFFFFFF, 0xFFFFFFFE, 0}, L"1.-1.-2"},
        {{-1, 0, 0, 0}, L"-1.0"},
        {{0x100000002, 0, 0, 0}, L"2.0"},
        // A build whose low 32 bits are 0 is still set: the long form, printing 0.
        {{1, 2, 0, 0x100000000}, L"1.2.0.0"},
        {{2147483647, 2147483647, 2147483647, 2147483647}, L"2147483647.2147483647.2147483647.2147483647"},
    };
    for (const Case& c : cases) {
        // The trace shows the raw full-width fields, so a failing case is told apart even when two
        // print the same text.
        SCOPED_TRACE(testing::Message() << c.version.major << '.' << c.version.minor << '.' << c.version.revision
                                        << '.' << c.version.build);
        EXPECT_EQ(tarvine::format_version(c.version), c.text);
    }
}

// Fields are compared in order major, minor, revision, build; the first that differs decides, and
// equal versions are not newer. Unlike formatting, the full width counts: 0xFFFFFFFF prints as
// "-1" yet is newer than 1.
TEST(VersionNumbers, NewerComparesFieldByFieldAsSignedNumbers) {
    struct Case {
        PluginVersion a, b;
        bool newer;
    };
    const Case cases[] = {
        {{2, 0, 0, 0}, {1, 9, 9, 9}, true},
        {{1, 9, 9, 9}, {2, 0, 0, 0}, false},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, false},
        {{1, 2, 3, 5}, {1, 2, 3, 4}, true},
        {{1, 2, 4, 0}, {1, 2, 3, 9}, true},
        {{1, 3, 0, 0}, {1, 2, 9, 9}, true},
        {{-1, 0, 0, 0}, {0, 0, 0, 0}, false},
        {{0, 0, 0, 0}, {-1, 0, 0, 0}, true},
        {{0, 0, 0, 1}, {0, 0, 0, 0}, true},
        // The host's unsigned values widened without sign are large, not negative.
        {{0xFFFFFFFF, 0, 0, 0}, {1, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.major << '.' << c.a.minor << '.' << c.a.revision << '.' << c.a.build
                                        << " vs " << c.b.major << '.' << c.b.minor << '.' << c.b.revision << '.'
                                        << c.b.build);
        EXPECT_EQ(tarvine::is_newer(c.a, c.b), c.newer);
    }
}

// is_zero looks at full width: 0x100000000 in revision counts as set although its low 32 bits,
// which print, are 0.
TEST(VersionNumbers, ZeroIsNoVersion) {
    EXPECT_TRUE(tarvine::is_zero({0, 0, 0, 0}));
    EXPECT_FALSE(tarvine::is_zero({0, 0, 0, 1}));
    EXPECT_FALSE(tarvine::is_zero({0, 0, 0x100000000, 0}));
}

}  // namespace
