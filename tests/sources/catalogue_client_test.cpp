// The catalogue service client: the request it sends, the answers it reads, and the
// whole official check against a loopback catalogue server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/http_client.h"
#include "sources/catalogue_client.h"
#include "sources/number_text.h"
#include "support/catalogue/catalogue_server.h"
#include "support/small_stack_thread.h"

namespace tarvine {
namespace {

using testcatalogue::catalogue_answer;
using testcatalogue::CatalogueFile;

// The same GUID as the catalogue's uid text: upper case, no braces, with the last eight bytes
// split four and twelve digits.
constexpr GUID plugin_guid = {0x1a2b3c4d, 0x5e6f, 0x7a8b, {0x9c, 0x0d, 0xae, 0xbf, 0xc1, 0xd2, 0xe3, 0xf4}};
constexpr const char* plugin_uid = "1A2B3C4D-5E6F-7A8B-9C0D-AEBFC1D2E3F4";

// The document follows the command base and /command.php?command= exactly as written, with no
// escaping in the expected value.
TEST(CatalogueRequest, IsTheBaseTheCommandAndTheOneLineDocument) {
    EXPECT_EQ(catalogue_request_url(L"https://catalogue.example", plugin_guid),
              L"https://catalogue.example/command.php?command="
              L"<plugring><command code=\"getinfo\" /><uids><uid>1A2B3C4D-5E6F-7A8B-9C0D-AEBFC1D2E3F4</uid>"
              L"</uids></plugring>");
}

// Reads like a 32-bit strtol: leading white space, one optional sign, then decimal digits up to
// the first other character, clamped to the 32-bit range. "0x10" gives 0 because only its leading
// 0 is decimal, and "- 4" gives 0 because no digit follows the sign directly.
TEST(CatalogueNumbers, ReadLikeA32BitStrtol) {
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"16", 16},       {"  17x", 17},     {"+5", 5},        {"-3", -3},
        {"0x10", 0},      {"", 0},           {"abc", 0},       {"2147483647", 2147483647},
        {"2147483648", 2147483647},          {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},    {"-99999999999", -2147483647 - 1},
        {"\t\n 42", 42},  {"- 4", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(read_long32(text), value) << '"' << text << '"';
}

// One parse case: the answer, then the version and address expected after the parse.
struct AnswerCase {
    const char* name;
    std::string answer;
    PluginVersion version;
    std::wstring url;  // after the read; it starts as L"before"
};

class CatalogueAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(CatalogueAnswers, PickTheNewestInstallableFile) {
    PluginEntry entry(plugin_guid);
    HttpClient client;
    CheckContext context(entry, client, {L"http://cat", L"http://site"});
    PluginVersion version{9, 9, 9, 9};
    std::wstring url = L"before";
    ASSERT_TRUE(parse_catalogue_answer(context, GetParam().answer.c_str(), version, url)) << context.error_text;
    const PluginVersion& expected = GetParam().version;
    EXPECT_EQ(version.major, expected.major);
    EXPECT_EQ(version.minor, expected.minor);
    EXPECT_EQ(version.revision, expected.revision);
    EXPECT_EQ(version.build, expected.build);
    EXPECT_EQ(url, GetParam().url);
    EXPECT_EQ(context.error_text, L"");
}

// The fields are, in order, flags, file id, then the major, minor, revision and build parts of the
// version.
CatalogueFile file(std::string flags, std::string id, std::string a, std::string b, std::string c, std::string d) {
    return {std::move(flags), std::move(id), std::move(a), std::move(b), std::move(c), std::move(d)};
}

// Flags 16, 17 and 48 are accepted, while 32, 0, "0x10" (read as 0) and empty are not. This
// matches the 16 bit of the decimal value being required. Equal versions keep the first file. An
// all-zero or non-numeric version is never chosen. The id goes into the address as it stands,
// space included.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueAnswers,
    testing::Values(
        AnswerCase{"Flags16And17Count", catalogue_answer({file("16", "1", "1", "0", "0", "1"), file("17", "2", "1", "0", "0", "2")}),
                   {1, 0, 0, 2}, L"http://cat/download.php?fid=2"},
        AnswerCase{"Flags32ZeroHexAndMissingDoNot",
                   catalogue_answer({file("32", "3", "9", "0", "0", "0"), file("0", "4", "9", "0", "0", "0"),
                                     file("0x10", "5", "9", "0", "0", "0"), file("", "6", "9", "0", "0", "0"),
                                     file("16", "7", "1", "0", "0", "0")}),
                   {1, 0, 0, 0}, L"http://cat/download.php?fid=7"},
        AnswerCase{"AFileMissingAVersionAttributeOrIdIsPassedOver",
                   catalogue_answer({file("16", "8", "5", "", "0", "0"), file("16", "", "6", "0", "0", "0"),
                                     file("16", "9", "2", "0", "0", "0")}),
                   {2, 0, 0, 0}, L"http://cat/download.php?fid=9"},
        AnswerCase{"EqualVersionsKeepTheFirst",
                   catalogue_answer({file("16", "10", "2", "1", "0", "7"), file("16", "11", "2", "1", "0", "7")}),
                   {2, 1, 0, 7}, L"http://cat/download.php?fid=10"},
        AnswerCase{"NonNumericOrZeroVersionsAreNeverChosen",
                   catalogue_answer({file("16", "12", "x", "y", "z", "w"), file("16", "13", "0", "0", "0", "0")}),
                   {0, 0, 0, 0}, L"before"},
        AnswerCase{"NewestWithAnEmptyIdSetsTheVersionButNotTheUrl",
                   "<r><plugins><plugin><files>"
                   "<f flags=\"16\" id=\"14\" version_major=\"1\" version_minor=\"0\" version_revision=\"0\" version_build=\"0\"/>"
                   "<f flags=\"16\" id=\"\" version_major=\"3\" version_minor=\"0\" version_revision=\"0\" version_build=\"0\"/>"
                   "</files></plugin></plugins></r>",
                   {3, 0, 0, 0}, L"before"},
        AnswerCase{"OnlyTheFirstPluginIsRead",
                   "<r><plugins><plugin><files>"
                   "<f flags=\"16\" id=\"15\" version_major=\"1\" version_minor=\"0\" version_revision=\"0\" version_build=\"0\"/>"
                   "</files></plugin><plugin><files>"
                   "<f flags=\"16\" id=\"16\" version_major=\"7\" version_minor=\"0\" version_revision=\"0\" version_build=\"0\"/>"
                   "</files></plugin></plugins></r>",
                   {1, 0, 0, 0}, L"http://cat/download.php?fid=15"},
        AnswerCase{"CommentsAndTextAmongFilesAreSkipped",
                   "<r><plugins><plugin><files>text<!-- a comment -->"
                   "<f flags=\"16\" id=\"17\" version_major=\"1\" version_minor=\"2\" version_revision=\"3\" version_build=\"4\"/>"
                   "more text</files></plugin></plugins></r>",
                   {1, 2, 3, 4}, L"http://cat/download.php?fid=17"},
        AnswerCase{"AnyRootAndFileNamesAreAccepted",
                   "<anything><plugins><plugin><files>"
                   "<whatever flags=\"48\" id=\"a b\" version_major=\" 4\" version_minor=\"-1\" version_revision=\"0\" version_build=\"0\"/>"
                   "</files></plugin></plugins></anything>",
                   {4, -1, 0, 0}, L"http://cat/download.php?fid=a b"},
        AnswerCase{"NoPluginsNoPluginOrNoFilesFindNothing", "<r><plugin><files/></plugin></r>", {0, 0, 0, 0}, L"before"},
        AnswerCase{"PluginWithoutFiles", "<r><plugins><plugin/></plugins></r>", {0, 0, 0, 0}, L"before"},
        AnswerCase{"TrailingDataAfterAZeroByteIsNotRead",
                   catalogue_answer({file("16", "18", "1", "0", "0", "0")}) + std::string("\0<garbage", 9),
                   {1, 0, 0, 0}, L"http://cat/download.php?fid=18"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(CatalogueAnswerErrors, GarbledOrEmptyAnswersFailAndFindNothing) {
    // Each failure yields its own error text. The version major is reset to 0 even on failure,
    // while the address is left untouched.
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"", L"Error parsing response xml"},
        {"not xml at all", L"Error parsing response xml"},
        {"<r><plugins><plugin><files><f flags=\"16\" id=\"1\"", L"Error parsing response xml"},
        {"<r><a></b></r>", L"Error parsing response xml"},
        {"<!-- only a comment -->", L"Error parsing response xml: root node not found"},
    };
    for (const auto& [answer, error] : cases) {
        PluginEntry entry(plugin_guid);
        HttpClient client;
        CheckContext context(entry, client);
        PluginVersion version{1, 2, 3, 4};
        std::wstring url = L"kept";
        EXPECT_FALSE(parse_catalogue_answer(context, answer.c_str(), version, url)) << answer;
        EXPECT_EQ(context.error_text, error) << answer;
        EXPECT_EQ(version.major, 0) << answer;
        EXPECT_EQ(url, L"kept") << answer;
    }
}

// Answers built to hurt the parser: each is refused as malformed, on a worker's stack,
// without reading outside the answer.
TEST(CatalogueAnswerErrors, HostileAnswersAreMalformed) {
    // Repeats a piece a given number of times, used to build deep nesting and long padding.
    auto repeat = [](const std::string& piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i) out += piece;
        return out;
    };
    const std::string well_formed = catalogue_answer({CatalogueFile{"16", "7", "1", "0", "0", "1"}});
    const struct {
        const char* what;
        std::string answer;
    } cases[] = {
        {"nested 5,000 deep (15 KB)", repeat("<a>", 5000)},
        {"nested 5,000 deep and closed", repeat("<a>", 5000) + repeat("</a>", 5000)},
        {"deep inside a real answer", "<plugring>" + repeat("<x>", 200) + "</plugring>"},
        {"a valid answer past 64 KiB", well_formed + repeat(" ", 64 * 1024)},
        {"ends inside a multi-byte sequence", "<l\xEFgins>v\x01\xEF\xEF\xEF\xEF"},
        {"ends after a 4-byte lead", "<r>\xF0"},
        {"ends after a 4-byte lead in an attribute", "<r a=\"\xF4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer alone in its buffer, so that any read past its end is seen.
        const std::vector<char> exact(c.answer.c_str(), c.answer.c_str() + c.answer.size() + 1);
        bool parsed = true;
        std::wstring error;
        // The parse runs inside run_on_small_stack, and the assertion requires that run to report
        // success, so even 5,000-deep nesting must end in a plain refusal.
        ASSERT_TRUE(testing_threads::run_on_small_stack([&] {
            PluginEntry entry(plugin_guid);
            HttpClient client;
            CheckContext context(entry, client);
            PluginVersion version;
            std::wstring url;
            parsed = parse_catalogue_answer(context, exact.data(), version, url);
            error = context.error_text;
        }));
        EXPECT_FALSE(parsed);
        EXPECT_EQ(error, L"Error parsing response xml");
    }
}

// Padded to exactly 65536 bytes, this answer is read. Together with the refused answer just past
// 64 KiB above, it fixes the size limit.
TEST(CatalogueAnswers, AnAnswerOf64KiBIsRead) {
    std::string answer = catalogue_answer({CatalogueFile{"16", "7", "1", "0", "0", "1"}});
    answer += std::string(64 * 1024 - answer.size(), ' ');
    PluginEntry entry(plugin_guid);
    HttpClient client;
    CheckContext context(entry, client, {L"http://cat", L"http://site"});
    PluginVersion version;
    std::wstring url;
    ASSERT_TRUE(parse_catalogue_answer(context, answer.c_str(), version, url)) << context.error_text;
    EXPECT_EQ(version.major, 1);
    EXPECT_EQ(url, L"http://cat/download.php?fid=7");
}

class CatalogueCheck : public testing::Test {
protected:
    void SetUp() override {
        // Every test in this fixture is skipped when the loopback server cannot start.
        if (!server.start()) GTEST_SKIP() << "no loopback test server in this build";
    }
    testcatalogue::CatalogueServer server;
    PluginEntry entry{plugin_guid};
    HttpClient client;
};

// Exactly one request is expected, carrying the full document. The download address must then
// serve the archive for file 77.
TEST_F(CatalogueCheck, AsksForTheGuidWithTheExactDocumentAndFillsTheEntry) {
    server.set_answer(plugin_uid, catalogue_answer({file("16", "77", "3", "1", "0", "250")}));
    CheckContext context(entry, client, {server.base(), server.base()});
    ASSERT_TRUE(check_catalogue(context)) << context.error_text;

    const std::vector<std::string> commands = server.commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], std::string("<plugring><command code=\"getinfo\" /><uids><uid>") + plugin_uid +
                               "</uid></uids></plugring>");
    EXPECT_EQ(entry.official_version.major, 3);
    EXPECT_EQ(entry.official_version.minor, 1);
    EXPECT_EQ(entry.official_version.build, 250);
    EXPECT_EQ(entry.official_url, server.base() + L"/download.php?fid=77");

    // The address it found serves the archive.
    std::vector<char> archive;
    ASSERT_TRUE(client.fetch(entry.official_url, archive)) << client.error_text;
    EXPECT_EQ(std::string(archive.begin(), archive.end()), "archive 77");
}

TEST_F(CatalogueCheck, AnUnknownGuidFindsNothing) {
    // The answer is registered for another uid, so the check still succeeds but finds nothing. The
    // version stays at zero and the address set earlier is kept.
    server.set_answer("00000000-0000-0000-0000-000000000001", catalogue_answer({file("16", "1", "9", "0", "0", "0")}));
    entry.official_url = L"earlier";
    CheckContext context(entry, client, {server.base(), server.base()});
    ASSERT_TRUE(check_catalogue(context)) << context.error_text;
    EXPECT_EQ(entry.official_version.major, 0);
    EXPECT_EQ(entry.official_url, L"earlier");
}

// A 404 from the server fails the check. The client's error text is copied as it is, and the
// entry's earlier version and address stay unchanged.
TEST_F(CatalogueCheck, AFailedFetchLeavesTheEntryAndCopiesTheClientsError) {
    entry.official_version = {1, 2, 3, 4};
    entry.official_url = L"earlier";
    // Nothing answers below /missing.
    CheckContext context(entry, client, {server.base() + L"/missing", server.base()});
    EXPECT_FALSE(check_catalogue(context));
    EXPECT_EQ(context.error_text, L"Bad response (404 Object not found)");
    EXPECT_EQ(context.error_text, client.error_text);
    EXPECT_EQ(entry.official_version.major, 1);
    EXPECT_EQ(entry.official_version.build, 4);
    EXPECT_EQ(entry.official_url, L"earlier");
}

// An answer cut off mid-document fails with the parser's error text.
TEST_F(CatalogueCheck, AGarbledAnswerFailsWithItsText) {
    server.set_answer(plugin_uid, "<plugring><plugins>");
    CheckContext context(entry, client, {server.base(), server.base()});
    EXPECT_FALSE(check_catalogue(context));
    EXPECT_EQ(context.error_text, L"Error parsing response xml");
}

}  // namespace
}  // namespace tarvine
