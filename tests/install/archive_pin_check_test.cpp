// The check of a downloaded archive against its pin, on bytes in memory (under Wine
// too, where no web server serves archives): the real hash of the platform's library.
#include "install/archive_pin_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install_test_files.h"
#include "inventory/archive_pin.h"
#include "platform/native_path.h"

namespace tarvine {
namespace {

// SHA-256 of "abc" and of no bytes (FIPS 180-2 and its common test vector).
const char* const abc_hex = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const char* const empty_hex = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

ArchivePin pin(const PluginVersion& version, const char* hex) { return ArchivePin{version, *read_sha256_text(hex)}; }

TEST(ArchivePinCheck, PassesUnpinnedOtherVersionsAndMatchingBytesOnly) {
    const PluginVersion installing{1, 2, 0, 7};
    const struct {
        std::optional<ArchivePin> pin;
        std::string bytes;
        bool passes;
    } cases[] = {
        {std::nullopt, "abc", true},
        {pin(installing, abc_hex), "abc", true},
        {pin(installing, empty_hex), "", true},
        {pin(installing, abc_hex), "abd", false},
        {pin(installing, abc_hex), "abc ", false},
        {pin(installing, abc_hex), "", false},
        {pin(installing, empty_hex), "abc", false},
        {pin({1, 2, 0, 8}, empty_hex), "abc", true},
        {pin({1, 2}, empty_hex), "abc", true},
        {pin({2, 2, 0, 7}, empty_hex), "abc", true},
    };
    for (const auto& c : cases) {
        std::wstring error_text = L"before";
        EXPECT_EQ(archive_matches_pin(c.pin, installing, c.bytes, error_text), c.passes) << c.bytes;
        EXPECT_EQ(error_text, c.passes ? L"before" : L"Checksum mismatch") << c.bytes;
    }
}

// A real update archive, as large as the test plug-in's module: one flipped byte
// anywhere fails.
TEST(ArchivePinCheck, OneChangedByteOfARealArchiveFails) {
    std::string archive = install_test::read_file(
        platform::from_native_path(std::filesystem::path(INSTALL_ARCHIVES_DIR) / "top.zip"));
    ASSERT_GT(archive.size(), 1000u);
    platform::Sha256Digest digest{};
    ASSERT_TRUE(platform::sha256(archive.data(), archive.size(), digest));
    const ArchivePin pinned{{2, 4, 5, 600}, digest};
    std::wstring error_text;
    EXPECT_TRUE(archive_matches_pin(pinned, {2, 4, 5, 600}, archive, error_text)) << error_text;
    for (const std::size_t at : {std::size_t{0}, archive.size() / 2, archive.size() - 1}) {
        std::string changed = archive;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_FALSE(archive_matches_pin(pinned, {2, 4, 5, 600}, changed, error_text)) << at;
        EXPECT_EQ(error_text, L"Checksum mismatch");
    }
}

}  // namespace
}  // namespace tarvine
