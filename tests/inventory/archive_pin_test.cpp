// Downloads pinned by their hash: the SHA-256 seam against known digests, and the pin
// of the local catalogue file read into the entry, a malformed one counting as absent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tinyxml.h>

#include "inventory/archive_pin.h"
#include "platform/sha256.h"

namespace {

using tarvine::ArchivePin;
using tarvine::PluginVersion;

// Each byte becomes two lowercase hex digits, high nibble first, so a 32-byte digest gives 64
// characters; 0xBA, for instance, gives "ba". Comparing strings makes a wrong digest print
// readably.
std::string hex(const platform::Sha256Digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : digest) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The inputs are empty text, a short text, a longer text, a million bytes, and bytes that include
// zero and 0xff. The last is built with an explicit length of 3, since building it from a bare
// char pointer would stop at the first zero byte.
TEST(Sha256, GivesTheStandardDigests) {
    struct Case {
        std::string bytes, digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string("\0\xff\0", 3), "2c8d07cd986f58eb210bd800133d6645c7340c59865377c8ea431cebca0b3113"},
    };
    for (const Case& c : cases) {
        platform::Sha256Digest digest{};
        // ASSERT, so a failed call ends the test rather than comparing the zeroed digest.
        ASSERT_TRUE(platform::sha256(c.bytes.data(), c.bytes.size(), digest));
        // Only the first 20 bytes are printed on failure, which keeps the million-byte case
        // readable.
        EXPECT_EQ(hex(digest), c.digest) << c.bytes.substr(0, 20);
    }
}

TEST(ArchivePin, HashTextIsSixtyFourHexDigits) {
    // Upper-case digits with a lower-case tail parse to the same bytes, and the white space around
    // the text in the call below is accepted.
    const std::string good = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015ad";
    const auto digest = tarvine::read_sha256_text(" \n" + good + "\t");
    ASSERT_TRUE(digest);
    EXPECT_EQ(hex(*digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Refused in turn: empty text, 63 digits, 65 digits, a non-hex last digit, a space in place of
    // one inner digit (still 64 characters), and 64 spaces.
    for (const std::string& bad : {std::string(), good.substr(1), good + "0", good.substr(0, 63) + "g",
                                  good.substr(0, 32) + " " + good.substr(33), std::string(64, ' ')})
        EXPECT_FALSE(tarvine::read_sha256_text(bad)) << bad;
}

TEST(ArchivePin, VersionTextIsOneToFourNumbers) {
    struct Case {
        const char* text;
        bool ok;
        PluginVersion version;
    };
    // Missing parts read as zero, so "1.2" gives {1, 2, 0, 0}. Empty parts, a fifth part, a
    // letter, a sign and a leading space are refused, as is the ten-digit 1234567890, while the
    // nine-digit 999999999 passes.
    const Case cases[] = {
        {"3", true, {3, 0, 0, 0}},          {"1.2", true, {1, 2, 0, 0}},
        {"3.0.0.5812", true, {3, 0, 0, 5812}}, {"999999999.0", true, {999999999, 0, 0, 0}},
        {"", false, {}},                     {"1.", false, {}},
        {".1", false, {}},                   {"1..2", false, {}},
        {"1.2.3.4.5", false, {}},            {"1.2a", false, {}},
        {"-1.2", false, {}},                 {"1234567890", false, {}},
        {" 1.2", false, {}},
    };
    for (const Case& c : cases) {
        const auto version = tarvine::read_pinned_version(c.text);
        ASSERT_EQ(version.has_value(), c.ok) << c.text;
        if (!c.ok) continue;
        // The parsed version is checked through pin_applies with an empty digest; the pin applies
        // only when all four parts match.
        EXPECT_TRUE(tarvine::pin_applies(ArchivePin{*version, {}}, c.version)) << c.text;
    }
    const ArchivePin pin{{1, 2, 0, 7}, {}};
    EXPECT_TRUE(tarvine::pin_applies(pin, {1, 2, 0, 7}));
    // A different build, whether higher or zero, is enough for the pin not to apply.
    EXPECT_FALSE(tarvine::pin_applies(pin, {1, 2, 0, 8}));
    EXPECT_FALSE(tarvine::pin_applies(pin, {1, 2, 0, 0}));
}

// Only the first "sha256" child counts; one with a malformed version or hash, or with
// no text, is no pin at all.
TEST(ArchivePin, ReadFromTheCatalogueModElement) {
    const std::string hash = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    struct Case {
        std::string children;
        bool pinned;
    };
    // In order: a plain pin; other children and white space around the hash; a bad second "sha256"
    // ignored; a bad first one hiding a good second; no version; a bad version; no text; a
    // 62-digit hash; an upper-case element name; no children.
    const Case cases[] = {
        {"<sha256 version=\"1.2.0.7\">" + hash + "</sha256>", true},
        {"<homepage>x</homepage><sha256 version=\"1.2.0.7\">\n  " + hash + "\n</sha256>", true},
        {"<sha256 version=\"1.2.0.7\">" + hash + "</sha256><sha256 version=\"9\">00</sha256>", true},
        {"<sha256 version=\"9\">00</sha256><sha256 version=\"1.2.0.7\">" + hash + "</sha256>", false},
        {"<sha256>" + hash + "</sha256>", false},
        {"<sha256 version=\"1.x\">" + hash + "</sha256>", false},
        {"<sha256 version=\"1.2.0.7\"/>", false},
        {"<sha256 version=\"1.2.0.7\">" + hash.substr(2) + "</sha256>", false},
        {"<SHA256 version=\"1.2.0.7\">" + hash + "</SHA256>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse(("<mod guid=\"{11111111-1234-5678-0102-030405060708}\">" + c.children + "</mod>").c_str());
        // Parsing must succeed, so any failure below comes from read_archive_pin and not from the
        // XML.
        ASSERT_FALSE(document.Error()) << c.children;
        const auto pin = tarvine::read_archive_pin(*document.RootElement());
        ASSERT_EQ(pin.has_value(), c.pinned) << c.children;
        if (!pin) continue;
        EXPECT_TRUE(tarvine::pin_applies(*pin, {1, 2, 0, 7}));
        EXPECT_EQ(hex(pin->sha256), hash);
    }
}

}  // namespace
