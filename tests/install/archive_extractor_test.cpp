// Extraction with the real 7-Zip library (7z.so natively, the cross-built 7z.dll under
// Wine) of archives made by the 7zz command (make_test_archives.sh) and of hostile
// archives written here byte by byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "install/archive_extractor.h"
#include "install/archive_handler.h"
#include "install/item_output_path.h"
#include "install/seven_zip_abi.h"
#include "platform/extraction_files.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using tarvine::ArchiveExtractor;

// Reads the whole file in binary mode. A file that cannot be opened gives an empty string, so a
// missing output shows up as a mismatch, not a crash.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// TEST_ARCHIVES_DIR is a compile-time path to the archives made by make_test_archives.sh.
std::string test_archive(const std::string& name) { return read_bytes(fs::path(TEST_ARCHIVES_DIR) / name); }

// A Zip archive of stored (uncompressed) items with any names, for names 7zz will not store.
class StoredZip {
public:
    // Each item adds a local header, its name and its raw data to body_, plus a central directory
    // entry that points back to that header's offset. The sizes are equal because nothing is
    // compressed, and the name bytes are copied unchecked, so names like "../x" are possible.
    void add(const std::string& name, const std::string& data) {
        const std::uint32_t crc = crc32(data);
        // The offset is taken before the local header is appended, so the directory entry points
        // at the header's first byte.
        const auto offset = static_cast<std::uint32_t>(body_.size());
        std::string local;
        u32(local, 0x04034b50), u16(local, 10), u16(local, 0), u16(local, 0), u16(local, 0), u16(local, 0x21);
        u32(local, crc), u32(local, data.size()), u32(local, data.size());
        u16(local, name.size()), u16(local, 0);
        body_ += local + name + data;
        std::string entry;
        u32(entry, 0x02014b50), u16(entry, 20), u16(entry, 10), u16(entry, 0), u16(entry, 0), u16(entry, 0);
        u16(entry, 0x21), u32(entry, crc), u32(entry, data.size()), u32(entry, data.size());
        u16(entry, name.size()), u16(entry, 0), u16(entry, 0), u16(entry, 0), u16(entry, 0), u32(entry, 0);
        u32(entry, offset);
        directory_ += entry + name;
        ++count_;
    }

    // The end record gives the entry count twice, the directory's size, and the directory's
    // offset. That offset equals body_.size() because the directory follows the body directly.
    std::string bytes() const {
        std::string end;
        u32(end, 0x06054b50), u16(end, 0), u16(end, 0), u16(end, count_), u16(end, count_);
        u32(end, directory_.size()), u32(end, body_.size()), u16(end, 0);
        return body_ + directory_ + end;
    }

private:
    // Writes little-endian: 0x1234 becomes the byte 0x34, then 0x12. u32 writes the low half first
    // in the same way.
    static void u16(std::string& out, std::size_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    }
    static void u32(std::string& out, std::size_t v) {
        u16(out, v & 0xFFFF);
        u16(out, (v >> 16) & 0xFFFF);
    }
    // A bitwise CRC-32 as Zip stores it. (0u - (crc & 1)) is all ones when the low bit is set and
    // 0 otherwise, so the polynomial is XORed in only after a 1 bit is shifted out.
    static std::uint32_t crc32(const std::string& data) {
        std::uint32_t crc = 0xFFFFFFFF;
        for (unsigned char c : data) {
            crc ^= c;
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        return ~crc;
    }

    std::string body_, directory_;
    // count_ is written into the end record; more than 65535 items would not fit the u16 fields.
    std::size_t count_ = 0;
};

class ArchiveExtractorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The destination one level down, so that anything escaping it would show up beside it.
        root_ = testing_paths::make_temp_folder("extract");
        // The destination path is built with the platform separator, and the folder is created so
        // extraction has somewhere to write.
        destination_ = root_ + static_cast<wchar_t>(platform::path_separator()) + L"dest";
        fs::create_directories(native(destination_));
    }
    // Owner write is added back to every entry first, so read-only files extracted from the 7z
    // archive do not block remove_all.
    void TearDown() override {
        std::error_code ignored;
        for (const auto& item : fs::recursive_directory_iterator(native(root_), ignored))
            fs::permissions(item.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove_all(native(root_), ignored);
    }

    static fs::path native(const std::wstring& path) { return platform::to_native_path(path); }
    fs::path destination() const { return native(destination_); }

    // Extraction takes the archive as bytes in memory, not as a file path.
    bool extract(const std::string& data) { return extractor_.extract_archive(data, destination_); }

    // The failure text's first line, and the "[0x...]" code when there is one.
    void expect_failure(const std::string& data, const std::wstring& text, const wchar_t* code = nullptr,
                        const wchar_t* or_text = nullptr) {
        // If the first line matches or_text, the case passes without further checks. Otherwise,
        // with a code, the code must appear somewhere in the text; without one, the text must be a
        // single line.
        EXPECT_FALSE(extract(data));
        const std::wstring& error = extractor_.error_text;
        const std::wstring first_line = error.substr(0, error.find(L'\n'));
        if (or_text && first_line == or_text) return;
        EXPECT_EQ(first_line, text) << platform::to_native_path(error);
        if (code)
            EXPECT_NE(error.find(code), std::wstring::npos) << platform::to_native_path(error);
        else
            EXPECT_EQ(error.find(L'\n'), std::wstring::npos) << platform::to_native_path(error);
    }

    // The only expected entry is the destination folder itself, so any other count means an item
    // escaped.
    std::size_t entries_beside_destination() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& item : fs::directory_iterator(native(root_))) ++count;
        return count;
    }

    ArchiveExtractor extractor_;
    std::wstring root_, destination_;
};

class ExtractTree : public ArchiveExtractorTest, public ::testing::WithParamInterface<const char*> {};

// The same tree must come out of both the zip and the 7z version of the test archive.
TEST_P(ExtractTree, WritesEveryFileAndFolderWithItsTime) {
    ASSERT_TRUE(extract(test_archive(GetParam()))) << platform::to_native_path(extractor_.error_text);
    const fs::path out = destination();
    EXPECT_EQ(read_bytes(out / "top.txt"), "top file\n");
    EXPECT_EQ(read_bytes(out / "sub" / "middle.txt"), "in a subfolder\n");
    EXPECT_EQ(read_bytes(out / "sub" / "with space.txt"), "name with spaces\n");
    EXPECT_EQ(read_bytes(out / "sub" / "deeper" / "bottom.bin"), std::string(70000, 'z'));
    EXPECT_EQ(read_bytes(out / "read only.txt"), "read only\n");
    EXPECT_TRUE(fs::is_directory(out / "empty folder"));

    // Both were made in 2020: the archive's time, not the time of writing.
    for (const char* name : {"top.txt", "read only.txt"}) {
        // An age over a year shows that the archive's time was set, not the time of writing.
        const auto age = fs::file_time_type::clock::now() - fs::last_write_time(out / name);
        EXPECT_GT(age, std::chrono::hours(24 * 365)) << name;
    }
    // Unix mode bits are no attributes: the other files stay writable.
    EXPECT_NE(fs::status(out / "top.txt").permissions() & fs::perms::owner_write, fs::perms::none);
}

INSTANTIATE_TEST_SUITE_P(ZipAnd7z, ExtractTree, ::testing::Values("tree.zip", "tree.7z"));

// 7-Zip records the read-only attribute in 7z archives (a zip made on Linux has only
// the Unix mode); the time is set before it, so the file keeps the archive's time.
TEST_F(ArchiveExtractorTest, ReadOnlyItemIsReadOnlyAndKeepsItsTime) {
    ASSERT_TRUE(extract(test_archive("tree.7z"))) << platform::to_native_path(extractor_.error_text);
    const fs::path file = destination() / "read only.txt";
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
    const auto age = fs::file_time_type::clock::now() - fs::last_write_time(file);
    EXPECT_GT(age, std::chrono::hours(24 * 365));
}

// The same extractor runs a second time. "sub" is removed first, so the check reads a file written
// by the second run.
TEST_F(ArchiveExtractorTest, SecondExtractionWithTheSameExtractor) {
    ASSERT_TRUE(extract(test_archive("tree.zip")));
    fs::remove_all(destination() / "sub");
    ASSERT_TRUE(extract(test_archive("tree.7z"))) << platform::to_native_path(extractor_.error_text);
    EXPECT_EQ(read_bytes(destination() / "sub" / "middle.txt"), "in a subfolder\n");
}

// A stored link becomes a plain file holding the link's target: extraction never
// makes a link.
TEST_F(ArchiveExtractorTest, LinkItemIsWrittenAsPlainFile) {
    ASSERT_TRUE(extract(test_archive("link.zip"))) << platform::to_native_path(extractor_.error_text);
    const fs::path link = destination() / "link.txt";
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    // The link's content is the target's name, stored as the plain file's data.
    EXPECT_EQ(read_bytes(link), "target.txt");
    EXPECT_EQ(read_bytes(destination() / "target.txt"), "link target\n");
}

// Both archives must fail with the same text and code, so neither gets as far as a password
// prompt.
TEST_F(ArchiveExtractorTest, EncryptedArchiveFailsWithoutAskingForPassword) {
    for (const char* name : {"encrypted.zip", "encrypted.7z"}) {
        SCOPED_TRACE(name);
        expect_failure(test_archive(name), L"Unable to extract archive", L"[0x00004004]");
    }
}

// Damaged data is never reported as extracted.
TEST_F(ArchiveExtractorTest, CrcErrorFailsTheExtraction) {
    // stored.zip keeps the run of 100 'd' bytes unchanged in the file, so one byte can be changed
    // and the CRC check fails.
    std::string data = test_archive("stored.zip");
    const std::size_t at = data.find(std::string(100, 'd'));
    ASSERT_NE(at, std::string::npos);
    data[at + 50] = 'e';
    expect_failure(data, L"Unable to extract archive", L"[0x00000017]");
}

TEST_F(ArchiveExtractorTest, HandWrittenZipExtracts) {
    StoredZip zip;
    zip.add("plain.txt", "plain data");
    // The backslash is taken as a folder separator, so a folder is created even on systems whose
    // separator is '/'.
    zip.add("folder\\inner.txt", "backslash folder");
    ASSERT_TRUE(extract(zip.bytes())) << platform::to_native_path(extractor_.error_text);
    EXPECT_EQ(read_bytes(destination() / "plain.txt"), "plain data");
    EXPECT_EQ(read_bytes(destination() / "folder" / "inner.txt"), "backslash folder");
}

// Items whose path would leave the destination end the extraction, on every platform.
TEST_F(ArchiveExtractorTest, ItemPathsLeavingTheDestinationAreRefused) {
    // The cases cover both separators, a drive prefix, absolute paths, ".." reached through a
    // folder, and a ".. " component with a trailing space.
    for (const char* name : {"..\\x", "../x", "C:\\x", "/x", "a/../../x", "a\\..\\..\\x", "\\x", ".. /x"}) {
        SCOPED_TRACE(name);
        StoredZip zip;
        zip.add(name, "escaped");
        expect_failure(zip.bytes(), L"Unable to extract archive", L"[0x00004005]");
        // One entry beside dest means nothing was written outside it, and the next check shows "x"
        // was not written inside it either.
        EXPECT_EQ(entries_beside_destination(), 1u);
        EXPECT_FALSE(fs::exists(destination() / "x"));
    }
}

// coded means the error text must carry a "[0x" code. or_text is a first line that is accepted
// instead of text.
struct SmallDataCase {
    const char* label;
    std::string data;
    const wchar_t* text;
    bool coded;
    const wchar_t* or_text = nullptr;
};

// The other RAR result: the RAR choice is made, but the handler cannot open these bytes.
constexpr const wchar_t* kRarOpenFailure = L"Unable to open input archive stream";

// The filler puts the seven marker bytes at exactly offset, followed by 16 more. For 63 the data
// is 86 bytes, with the marker at indexes 63 to 69.
std::string with_rar_marker_at(std::size_t offset) {
    std::string data(offset, 'x');
    data += std::string("Rar!\x1A\x07\x00", 7);
    data += std::string(16, 'y');
    return data;
}

// Debian's 7-Zip cannot unpack RAR: the Windows build has no RAR handler at all (a RAR
// choice ends at "Unable to create archive object"), 7z.so's handler only lists and
// refuses these bytes ("Unable to open input archive stream"). Either shows the choice.
TEST_F(ArchiveExtractorTest, DataThatIsNoArchive) {
    // Fifteen bytes are too short for any check and are reported as corrupted whatever they hold.
    // From 16 bytes on, the signature decides, and a RAR marker at 64 lies past the search.
    const SmallDataCase cases[] = {
        {"15 bytes", std::string(15, 'P'), L"Archive corrupted", false},
        {"15 bytes of PK", "PK" + std::string(13, '\0'), L"Archive corrupted", false},
        {"16 unknown bytes", std::string(16, 'a'), L"Unsupported archive format", false},
        {"PK and garbage", "PK" + std::string(30, 'g'), L"Unable to open input archive stream", true},
        {"7z and garbage", "7z" + std::string(30, 'g'), L"Unable to open input archive stream", true},
        {"Rar", "Rar" + std::string(30, 'g'), L"Unable to create archive object", true, kRarOpenFailure},
        {"RAR marker at 63", with_rar_marker_at(63), L"Unable to create archive object", true, kRarOpenFailure},
        {"RAR marker at 64", with_rar_marker_at(64), L"Unsupported archive format", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        expect_failure(test.data, test.text, test.coded ? L"[0x" : nullptr, test.or_text);
    }
    // No case may leave anything in the destination.
    EXPECT_TRUE(fs::is_empty(destination()));
}

TEST(ArchiveHandler, ChosenBySignature) {
    using namespace sevenzip;
    EXPECT_EQ(tarvine::choose_archive_handler("PKanything"), &CLSID_Zip);
    EXPECT_EQ(tarvine::choose_archive_handler("Rar!\x1A\x07"), &CLSID_Rar);
    EXPECT_EQ(tarvine::choose_archive_handler("7z\xBC\xAF"), &CLSID_7z);
    // The RAR marker is found at offsets 0 through 63, but not at 64.
    EXPECT_EQ(tarvine::choose_archive_handler(with_rar_marker_at(0)), &CLSID_Rar);
    EXPECT_EQ(tarvine::choose_archive_handler(with_rar_marker_at(63)), &CLSID_Rar);
    EXPECT_EQ(tarvine::choose_archive_handler(with_rar_marker_at(64)), nullptr);
    // Only offsets where all seven bytes lie inside the data.
    EXPECT_EQ(tarvine::choose_archive_handler(with_rar_marker_at(10).substr(0, 16)), nullptr);
    EXPECT_EQ(tarvine::choose_archive_handler(with_rar_marker_at(10).substr(0, 17)), &CLSID_Rar);
    EXPECT_EQ(tarvine::choose_archive_handler("ZIP"), nullptr);
}

TEST(ItemOutputPath, JoinsWithTheSystemSeparatorAndRefusesEscapes) {
    const std::wstring s(1, platform::path_separator());
    std::wstring path;
    // Both '/' and '\\' in the item become the system separator.
    ASSERT_TRUE(tarvine::item_output_path(L"D", L"a/b\\c.txt", path));
    EXPECT_EQ(path, L"D" + s + L"a" + s + L"b" + s + L"c.txt");
    // A destination that already ends in a separator is used as given, and no second separator is
    // added.
    ASSERT_TRUE(tarvine::item_output_path(L"D/", L"x", path));
    EXPECT_EQ(path, L"D/x");
    ASSERT_TRUE(tarvine::item_output_path(L"D\\", L"x", path));
    EXPECT_EQ(path, L"D\\x");
    // Components that merely contain dots, like "a..b", ".x" and "..c", are accepted.
    ASSERT_TRUE(tarvine::item_output_path(L"D", L"a..b/.x/..c", path));
    // Refused: an empty item, ".." in any position, paths starting at a root, a drive or a server
    // share, and components "..." and ". ".
    for (const wchar_t* item : {L"", L"..", L"../x", L"a/..", L"a\\..\\x", L"/x", L"\\x", L"C:x", L"c:\\x",
                                L"\\\\server\\share\\x", L"a/.../x", L"a/. ./x"})
        EXPECT_FALSE(tarvine::item_output_path(L"D", item, path)) << platform::to_native_path(item);
}

}  // namespace
