// The inventory as the plug-in builds it inside the stand-in host: the host entry,
// every plug-in the host reports, their stored settings and the local catalogue file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "inventory/build_inventory.h"
#include "inventory/local_catalogue.h"
#include "platform/native_path.h"
#include "platform/process.h"
#include "settings/plugin_settings.h"
#include "shell/plugin_identity.h"
#include "support/core_in_host.h"
#include "support/small_stack_thread.h"

namespace {

using tarvine::PluginEntry;
using tarvine::PluginInventory;

// The sample plug-ins' GUIDs: {DATA1-1234-5678-0102-030405060708}.
constexpr GUID alpha_guid = {0x11111111, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID zeta_guid = {0x22222222, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
// Its first part has hex letters, so the tests can write it in mixed case in the catalogue file
// and check that matching ignores case.
constexpr GUID eclair_guid = {0xECA1AB1E, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
// zeta_guid in the braced text form that the catalogue file uses.
const char* const zeta_text = "{22222222-1234-5678-0102-030405060708}";

// Each test gets a new CoreInHost. The constructor takes the host version, so the derived fixture
// below can report unusual numbers; by default it uses what HostOptions gives.
class BuildInventory : public ::testing::Test {
protected:
    explicit BuildInventory(far::VersionInfo host_version = farhost::HostOptions{}.version)
        : core("inventory", nullptr, host_version) {}

    // The samples are loaded out of title order, so any ordering in the inventory comes from
    // build_inventory itself. An ASSERT here leaves only this helper, and the test goes on.
    void load_samples() {
        for (const char* name : {"sample_zeta", "sample_alpha", "sample_eclair"})
            ASSERT_NE(core.host().load_plugin(testing_paths::test_plugin(name)), nullptr) << name;
    }

    // Writes the catalogue file beside a module in the test's folder, and moves the
    // plug-in there.
    void write_catalogue(const std::string& bytes) {
        // Attaching first puts the module in the test's folder, so the file lands where the
        // plug-in looks for it. Binary mode writes exact sizes and zero bytes unchanged.
        core.attach(core.module_in_test_folder());
        std::ofstream out(platform::to_native_path(core.folder()) / "Tarvine.xml", std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Linear search by GUID; the result points into the given inventory and is null when no entry
    // matches.
    static const PluginEntry* find(const PluginInventory& inventory, const GUID& guid) {
        for (const auto& e : inventory)
            if (e.guid == guid) return &e;
        return nullptr;
    }

    static std::vector<std::wstring> titles(const PluginInventory& inventory) {
        std::vector<std::wstring> out;
        for (const auto& e : inventory) out.push_back(e.title);
        return out;
    }

    testing_host::CoreInHost core;
};

// Five entries: the host first, then the three samples and the plug-in itself, sorted by title
// with case folded, which puts "zeta" after "Tarvine".
TEST_F(BuildInventory, ListsTheHostThenEveryPluginByTitle) {
    load_samples();
    const PluginInventory inventory = tarvine::build_inventory();
    // The plug-in itself is an ordinary entry; É sorts after every folded ASCII letter.
    EXPECT_EQ(titles(inventory), (std::vector<std::wstring>{L"Far Manager", L"Alpha", L"Tarvine", L"zeta",
                                                            L"\u00C9clair"}));

    // at(0) throws instead of reading past the end if the inventory came back empty.
    const PluginEntry& host = inventory.at(0);
    EXPECT_TRUE(host.guid == tarvine::zero_guid);
    std::wstring executable;
    ASSERT_TRUE(platform::host_executable_path(executable));
    EXPECT_EQ(host.module_path, executable);
    // 3.0.0.6326 is the version HostOptions gives by default, since the fixture passes it
    // unchanged.
    EXPECT_EQ(host.installed_version.major, 3);
    EXPECT_EQ(host.installed_version.minor, 0);
    EXPECT_EQ(host.installed_version.revision, 0);
    EXPECT_EQ(host.installed_version.build, 6326);
    EXPECT_EQ(host.description, L"File and archive manager");
    EXPECT_FALSE(host.author.empty());
    EXPECT_EQ(host.home_page_url.rfind(L"https://", 0), 0u);
    // The change log address is the home page with a fixed path appended.
    EXPECT_EQ(host.changelog_url, host.home_page_url + L"/svn/trunk/unicode_far/changelog");
    EXPECT_FALSE(host.in_local_catalogue);

    const PluginEntry* alpha = find(inventory, alpha_guid);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->module_path, testing_paths::test_plugin("sample_alpha"));
    EXPECT_EQ(alpha->description, L"Sample plug-in for tests");
    EXPECT_EQ(alpha->author, L"Tests");
    EXPECT_EQ(alpha->installed_version.major, 1);
    EXPECT_EQ(alpha->installed_version.minor, 4);
    EXPECT_EQ(alpha->installed_version.revision, 5);
    EXPECT_EQ(alpha->installed_version.build, 600);
    // Never configured: the defaults.
    EXPECT_TRUE(alpha->loaded);
    EXPECT_TRUE(alpha->official_permit);
    EXPECT_FALSE(alpha->custom_permit);
    EXPECT_TRUE(alpha->home_page_url.empty());
    EXPECT_TRUE(alpha->preinst_cmd.empty() && alpha->postinst_cmd.empty());
    EXPECT_FALSE(alpha->in_local_catalogue);
}

// The inventory takes every plug-in the host knows, not only the loaded ones, so unloading zeta
// must not drop it.
TEST_F(BuildInventory, UnloadedPluginsAreListedToo) {
    load_samples();
    farhost::Plugin* zeta = core.host().plugins().find(zeta_guid);
    // Fails if zeta was not found or if the unload failed.
    ASSERT_TRUE(zeta && core.host().unload_plugin(zeta));
    EXPECT_NE(find(tarvine::build_inventory(), zeta_guid), nullptr);
}

// Every source setting is moved away from its default, so each value read back proves it was
// stored.
TEST_F(BuildInventory, StoredSettingsAreLoadedIntoEachEntry) {
    load_samples();
    PluginEntry alpha(alpha_guid);
    alpha.home_page_url = L"https://alpha.example/";
    alpha.official_permit = false;
    alpha.custom_permit = true;
    alpha.custom_dlpage = L"https://alpha.example/download";
    alpha.custom_regexp = L"alpha-(\\d+)\\.zip";
    alpha.postinst_permit = true;
    alpha.postinst_cmd = L"echo done";
    alpha.far_nightly = true;  // not a setting of a plug-in: never stored for it
    tarvine::save_plugin_settings(alpha);

    // The host's settings live under the zero GUID's text, the host entry's GUID; they are written
    // straight into the store.
    core.store_value(L"{00000000-0000-0000-0000-000000000000}", L"home_page_url",
                     farhost::SettingValue{far::FST_STRING, 0, L"https://mirror.example/far", {}});
    // A QWORD of 1 reads back as far_nightly set, as checked at the end.
    core.store_value(L"{00000000-0000-0000-0000-000000000000}", L"far_nightly",
                     farhost::SettingValue{far::FST_QWORD, 1, L"", {}});

    const PluginInventory inventory = tarvine::build_inventory();
    const PluginEntry* loaded = find(inventory, alpha_guid);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->home_page_url, alpha.home_page_url);
    EXPECT_FALSE(loaded->official_permit);
    EXPECT_TRUE(loaded->custom_permit);
    EXPECT_EQ(loaded->custom_dlpage, alpha.custom_dlpage);
    EXPECT_EQ(loaded->custom_regexp, alpha.custom_regexp);
    EXPECT_TRUE(loaded->postinst_permit);
    EXPECT_EQ(loaded->postinst_cmd, L"echo done");
    EXPECT_FALSE(loaded->far_nightly);

    ASSERT_TRUE(inventory.at(0).guid == tarvine::zero_guid);
    EXPECT_EQ(inventory.at(0).home_page_url, L"https://mirror.example/far");
    EXPECT_TRUE(inventory.at(0).far_nightly);
    // The change log was never stored: the default stays.
    EXPECT_EQ(inventory.at(0).changelog_url, tarvine::host_changelog_page);
}

TEST_F(BuildInventory, EveryStoreUseIsFreed) {
    load_samples();
    // Calls made before the build, loading the samples among them, are skipped by starting the
    // count at this index.
    const auto before = core.host().calls().size();
    tarvine::build_inventory();
    int created = 0, freed = 0;
    const auto calls = core.host().calls();
    for (std::size_t i = before; i < calls.size(); ++i) {
        if (calls[i].service != "SettingsControl") continue;
        if (calls[i].command == far::SCTL_CREATE) ++created;
        if (calls[i].command == far::SCTL_FREE) ++freed;
    }
    EXPECT_EQ(created, 5);  // one per entry
    EXPECT_EQ(freed, created);
}

class BuildInventoryHostVersion : public BuildInventory {
protected:
    // Values at the top of the unsigned 32-bit range: read as signed 32-bit, 0xFFFFFFFF and
    // 0xFFFFFFFE would be -1 and -2, and 0x80000000 the lowest negative number.
    BuildInventoryHostVersion() : BuildInventory({0xFFFFFFFF, 0x80000000, 7, 0xFFFFFFFE, far::VS_BETA}) {}
};

// The host's unsigned numbers are widened without sign: large, never negative.
TEST_F(BuildInventoryHostVersion, HostVersionIsZeroExtended) {
    // No samples are loaded; only the host entry's version matters here.
    const PluginInventory inventory = tarvine::build_inventory();
    ASSERT_FALSE(inventory.empty());
    const auto& v = inventory.at(0).installed_version;
    // Compared as long long, so a sign-extended -1 would fail.
    EXPECT_EQ(v.major, 0xFFFFFFFFll);
    EXPECT_EQ(v.minor, 0x80000000ll);
    EXPECT_EQ(v.revision, 7);
    EXPECT_EQ(v.build, 0xFFFFFFFEll);
}

// ---- The local catalogue file -------------------------------------------------------------

TEST_F(BuildInventory, StdLeavesPluginsOutEvenWhenPdDescribesThem) {
    load_samples();
    // The first two std texts are not GUIDs and are skipped. The third leaves zeta out, and the pd
    // description of zeta does not bring it back.
    write_catalogue(std::string("<catalogue><std><mod>not a guid</mod><mod/><mod>") + zeta_text +
                    "</mod></std><pd><mod guid=\"" + zeta_text +
                    "\"><homepage>https://zeta.example/</homepage></mod></pd></catalogue>");
    const PluginInventory inventory = tarvine::build_inventory();
    EXPECT_EQ(find(inventory, zeta_guid), nullptr);
    EXPECT_NE(find(inventory, alpha_guid), nullptr);
    // Five entries less zeta.
    EXPECT_EQ(inventory.size(), 4u);
}

TEST_F(BuildInventory, StdTextsThatAreNotBracedGuidsLeaveNothingOut) {
    load_samples();
    // Every text here fails to be a braced GUID, as do the empty and blank "mod"s, so none of them
    // leaves zeta out.
    write_catalogue(
        "<r><std>"
        "<mod>22222222-1234-5678-0102-030405060708</mod>"    // no braces
        "<mod>{22222222-1234-5678-0102-03040506070}</mod>"   // a digit short
        "<mod>{22222222-1234-5678-0102-030405060708}x</mod>"  // trailing text
        "<mod>{22222222_1234-5678-0102-030405060708}</mod>"   // wrong separator
        "<mod><b>{22222222-1234-5678-0102-030405060708}</b></mod>"  // text is not its first child
        "<mod></mod><mod>   </mod>"
        "</std></r>");
    EXPECT_NE(find(tarvine::build_inventory(), zeta_guid), nullptr);
}

TEST_F(BuildInventory, PdReplacesPagesAndSourcesAfterTheStoredSettings) {
    load_samples();
    // Stored first, so the file has something to override.
    PluginEntry stored(alpha_guid);
    stored.home_page_url = L"https://stored.example/";
    stored.changelog_url = L"https://stored.example/changes";
    stored.custom_permit = false;
    stored.custom_dlpage = L"https://stored.example/dl";
    stored.custom_regexp = L"stored";
    tarvine::save_plugin_settings(stored);

    // The file sets the home page, change log, download page and expression, and turns
    // custom_permit on. Only the first "homepage" and the first "mod" for a GUID count, so the
    // second and the later addresses never show.
    write_catalogue(std::string("<r><pd>") +
                    "<mod guid=\"{11111111-1234-5678-0102-030405060708}\">"
                    "<homepage>https://file.example/</homepage><homepage>https://second.example/</homepage>"
                    "<changelog>https://file.example/changes</changelog>"
                    "<dlpage64>https://file.example/dl</dlpage64><dlrgex64>alpha-(\\d+)\\.7z</dlrgex64>"
                    "</mod>"
                    "<mod guid=\"{11111111-1234-5678-0102-030405060708}\"><homepage>https://later.example/</homepage></mod>"
                    "</pd></r>");
    // The second build reads the store after the save inside the loop, so a value written back
    // from the file would show there.
    for (int build = 0; build < 2; ++build) {  // the file wins in every build
        const PluginInventory inventory = tarvine::build_inventory();
        const PluginEntry* alpha = find(inventory, alpha_guid);
        ASSERT_NE(alpha, nullptr);
        EXPECT_TRUE(alpha->in_local_catalogue);
        EXPECT_EQ(alpha->home_page_url, L"https://file.example/");
        EXPECT_EQ(alpha->changelog_url, L"https://file.example/changes");
        EXPECT_TRUE(alpha->custom_permit);
        EXPECT_EQ(alpha->custom_dlpage, L"https://file.example/dl");
        EXPECT_EQ(alpha->custom_regexp, L"alpha-(\\d+)\\.7z");
        // Saving an entry the file describes leaves the stored source settings alone.
        tarvine::save_plugin_settings(*alpha);
    }
    EXPECT_EQ(core.stored_text(L"{11111111-1234-5678-0102-030405060708}", L"home_page_url"),
              L"https://stored.example/");
    EXPECT_EQ(core.stored_text(L"{11111111-1234-5678-0102-030405060708}", L"custom_dlpage"),
              L"https://stored.example/dl");
}

TEST_F(BuildInventory, GuidsInTheFileMatchInEitherCaseButNeedBraces) {
    load_samples();
    // The std GUID is in lower case while eclair_guid's first part has upper-case hex, yet eclair
    // is still left out. The pd "mod"s that have no braces, no guid or an empty guid are skipped.
    write_catalogue(
        "<r><std><mod>{eca1ab1e-1234-5678-0102-030405060708}</mod></std><pd>"
        "<mod guid=\"22222222-1234-5678-0102-030405060708\"><homepage>https://unbraced.example/</homepage></mod>"
        "<mod><homepage>https://no-guid.example/</homepage></mod>"
        "<mod guid=\"\"><homepage>https://empty.example/</homepage></mod>"
        "<mod guid=\"{11111111-1234-5678-0102-030405060708}\"><homepage>https://alpha.example/</homepage></mod>"
        "</pd></r>");
    const PluginInventory inventory = tarvine::build_inventory();
    EXPECT_EQ(find(inventory, eclair_guid), nullptr);
    const PluginEntry* zeta = find(inventory, zeta_guid);
    ASSERT_NE(zeta, nullptr);
    EXPECT_FALSE(zeta->in_local_catalogue);
    EXPECT_TRUE(zeta->home_page_url.empty());
    const PluginEntry* alpha = find(inventory, alpha_guid);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->home_page_url, L"https://alpha.example/");

    // Rewriting the file replaces the first one; here a mixed-case braced GUID describes eclair.
    write_catalogue(
        "<r><pd><mod guid=\"{ecA1aB1E-1234-5678-0102-030405060708}\"><homepage>https://eclair.example/</homepage>"
        "</mod></pd></r>");
    const PluginInventory described = tarvine::build_inventory();
    const PluginEntry* eclair = find(described, eclair_guid);
    ASSERT_NE(eclair, nullptr);
    EXPECT_TRUE(eclair->in_local_catalogue);
    EXPECT_EQ(eclair->home_page_url, L"https://eclair.example/");
}

TEST_F(BuildInventory, ADownloadPageWithoutExpressionIsNotUsedButTheEntryIsStillDescribed) {
    load_samples();
    PluginEntry stored(alpha_guid);
    stored.custom_permit = false;
    stored.custom_dlpage = L"https://stored.example/dl";
    stored.custom_regexp = L"stored";
    tarvine::save_plugin_settings(stored);
    // An empty dlrgex64 means the download page is not taken: the stored page, expression and
    // custom_permit stay, though the entry is still marked as described.
    write_catalogue(
        "<r><pd><mod guid=\"{11111111-1234-5678-0102-030405060708}\">"
        "<dlpage64>https://file.example/dl</dlpage64><dlrgex64/></mod>"
        "<mod guid=\"{22222222-1234-5678-0102-030405060708}\"/>"
        "</pd></r>");
    const PluginInventory inventory = tarvine::build_inventory();
    const PluginEntry* alpha = find(inventory, alpha_guid);
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->in_local_catalogue);
    EXPECT_FALSE(alpha->custom_permit);
    EXPECT_EQ(alpha->custom_dlpage, L"https://stored.example/dl");
    EXPECT_EQ(alpha->custom_regexp, L"stored");
    // A "mod" with no children still marks its plug-in as described.
    const PluginEntry* zeta = find(inventory, zeta_guid);
    ASSERT_NE(zeta, nullptr);
    EXPECT_TRUE(zeta->in_local_catalogue);
}

TEST_F(BuildInventory, OnlyTheFirstRootAndItsFirstSectionsCount) {
    load_samples();
    // The declaration and comment before the root are skipped. The std nested in "wrapper" is too
    // deep to be a section, and only the first pd is read, so alpha stays undescribed. The std in
    // the second root never leaves zeta out.
    write_catalogue(
        "<?xml version=\"1.0\"?>\n<!-- a comment first -->\n"
        "<anything>"
        "<wrapper><std><mod>{11111111-1234-5678-0102-030405060708}</mod></std></wrapper>"  // too deep
        "<pd><mod guid=\"{22222222-1234-5678-0102-030405060708}\"/></pd>"
        "<pd><mod guid=\"{11111111-1234-5678-0102-030405060708}\"/></pd>"  // a second pd
        "</anything>"
        "<second><std><mod>{22222222-1234-5678-0102-030405060708}</mod></std></second>");
    const PluginInventory inventory = tarvine::build_inventory();
    const PluginEntry* alpha = find(inventory, alpha_guid);
    const PluginEntry* zeta = find(inventory, zeta_guid);
    ASSERT_TRUE(alpha && zeta);
    EXPECT_FALSE(alpha->in_local_catalogue);
    EXPECT_TRUE(zeta->in_local_catalogue);
}

TEST_F(BuildInventory, TheHostEntryIsNeverLookedUpInTheCatalogue) {
    // No samples are loaded. The zero GUID appears in both sections, yet it changes nothing for
    // the host entry.
    write_catalogue(
        "<r><std><mod>{00000000-0000-0000-0000-000000000000}</mod></std>"
        "<pd><mod guid=\"{00000000-0000-0000-0000-000000000000}\"><homepage>https://file.example/</homepage>"
        "</mod></pd></r>");
    const PluginInventory inventory = tarvine::build_inventory();
    ASSERT_FALSE(inventory.empty());
    EXPECT_TRUE(inventory.at(0).guid == tarvine::zero_guid);
    EXPECT_EQ(inventory.at(0).home_page_url, tarvine::host_home_page);
    EXPECT_FALSE(inventory.at(0).in_local_catalogue);
}

// The file's size and form decide whether it counts at all.
TEST_F(BuildInventory, CatalogueFilesOutsideTheLimitsOrMalformedAreIgnoredAsAWhole) {
    load_samples();
    // padded fills with spaces up to an exact total; the size must be at least the content's
    // length, or the subtraction wraps.
    const std::string leave_out_zeta = std::string("<r><std><mod>") + zeta_text + "</mod></std></r>";
    auto padded = [&](std::size_t size) { return leave_out_zeta + std::string(size - leave_out_zeta.size(), ' '); };
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        bool zeta_left_out;
    };
    // The limit is 1,048,576 bytes inclusive. A file that is too large, empty, blank or malformed
    // loads nothing and leaves zeta in. A zero byte after the closed root hides what follows,
    // while one inside the root leaves it unclosed.
    const Case cases[] = {
        {"exactly 1,048,576 bytes", padded(1'048'576), true, true},
        {"1,048,577 bytes", padded(1'048'577), false, false},
        {"empty", "", false, false},
        {"malformed", "<r><std><mod>" + std::string(zeta_text) + "</mod></std>", false, false},
        {"only white space", "  \n ", false, false},
        {"no element, only a comment: loads, describes nothing", "<!-- nothing -->", true, false},
        {"text after a zero byte", leave_out_zeta + std::string(1, '\0') + "<<<not xml", true, true},
        {"a zero byte before the end of the root", std::string("<r>") + '\0' + leave_out_zeta, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_catalogue(c.bytes);
        // load_local_catalogue's own result is checked; build_inventory is then called separately
        // for its effect on zeta.
        TiXmlDocument document;
        EXPECT_EQ(tarvine::load_local_catalogue(document), c.loads);
        EXPECT_EQ(find(tarvine::build_inventory(), zeta_guid) == nullptr, c.zeta_left_out);
    }
}

// Files built to hurt the parser are malformed, read on a worker-sized stack and
// without reading past the file's bytes.
TEST_F(BuildInventory, HostileCatalogueFilesAreIgnored) {
    load_samples();
    // Concatenates the piece the given number of times; zero times gives empty text.
    auto repeat = [](const std::string& piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i) out += piece;
        return out;
    };
    const std::string leave_out_zeta = std::string("<r><std><mod>") + zeta_text + "</mod></std></r>";
    // "<a>" is repeated 349,525 times, nesting as deep as 1 MiB allows. Depth counts the root: "r"
    // plus 64 "x" makes 65 levels and is refused, while "r" plus 63 makes 64 and loads, the last
    // case having "</r>" cut off and put back after the nesting. A file cut off inside a
    // multi-byte sequence is refused; a lone 4-byte lead after a complete root still loads.
    const struct {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"1 MiB of nested elements", repeat("<a>", 1'048'576 / 3), false},
        {"nested 65 deep", "<r><std><mod>" + std::string(zeta_text) + "</mod></std>" + repeat("<x>", 64) +
                               repeat("</x>", 64) + "</r>", false},
        {"nested 64 deep", leave_out_zeta.substr(0, leave_out_zeta.size() - 4) + repeat("<x>", 63) +
                               repeat("</x>", 63) + "</r>", true},
        {"ends inside a multi-byte sequence", "<l\xEFgins>v\x01\xEF\xEF\xEF\xEF", false},
        {"ends after a 4-byte lead", leave_out_zeta + "\xF0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_catalogue(c.bytes);
        // Starts opposite to the expected result, so a body that never ran fails the check.
        bool loaded = !c.loads;
        ASSERT_TRUE(testing_threads::run_on_small_stack([&] {
            TiXmlDocument document;
            loaded = tarvine::load_local_catalogue(document);
        }));
        EXPECT_EQ(loaded, c.loads);
    }
}

// The module is attached in the test's folder, where no file was written.
TEST_F(BuildInventory, NoCatalogueFileBesideTheModule) {
    load_samples();
    core.attach(core.module_in_test_folder());
    TiXmlDocument document;
    EXPECT_FALSE(tarvine::load_local_catalogue(document));
    // Without the file nothing is left out: all five entries.
    EXPECT_EQ(tarvine::build_inventory().size(), 5u);
}

// No plug-ins are loaded; only the path is under test.
TEST_F(BuildInventory, CatalogueFileIsLookedForBesideTheModule) {
    core.attach(core.module_in_test_folder());
    const std::wstring path = tarvine::local_catalogue_path();
    EXPECT_EQ(path, core.folder() + testing_host::CoreInHost::separator() + L"Tarvine.xml");
    // A module name without a folder: the bare name, relative to the current folder.
    core.attach(L"Tarvine.dll");
    EXPECT_EQ(tarvine::local_catalogue_path(), L"Tarvine.xml");
}

}  // namespace

namespace {

// A pinned hash in the file reaches the entry it describes; a malformed one is no pin,
// and the rest of the description still applies.
TEST_F(BuildInventory, APinnedHashInTheFileReachesItsEntry) {
    load_samples();
    const std::string hash = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    // Alpha's pin has a valid version and hash; zeta's hash text is malformed.
    write_catalogue("<r><pd><mod guid=\"{11111111-1234-5678-0102-030405060708}\">"
                    "<homepage>https://alpha.example/</homepage><sha256 version=\"2.1\">" + hash + "</sha256></mod>"
                    "<mod guid=\"" + std::string(zeta_text) + "\"><homepage>https://zeta.example/</homepage>"
                    "<sha256 version=\"2.1\">not a hash</sha256></mod></pd></r>");
    const PluginInventory inventory = tarvine::build_inventory();
    const PluginEntry* alpha = find(inventory, alpha_guid);
    ASSERT_NE(alpha, nullptr);
    ASSERT_TRUE(alpha->archive_pin);
    // "2.1" reads as 2.1.0.0. The bytes checked below are the hash's first and last pairs, 0xBA
    // and 0xAD.
    EXPECT_EQ(alpha->archive_pin->version.major, 2);
    EXPECT_EQ(alpha->archive_pin->version.minor, 1);
    EXPECT_EQ(alpha->archive_pin->sha256[0], 0xBA);
    EXPECT_EQ(alpha->archive_pin->sha256[31], 0xAD);
    const PluginEntry* zeta = find(inventory, zeta_guid);
    ASSERT_NE(zeta, nullptr);
    EXPECT_FALSE(zeta->archive_pin);
    EXPECT_TRUE(zeta->in_local_catalogue);
    EXPECT_EQ(zeta->home_page_url, L"https://zeta.example/");
    // Eclair has no "mod" in the file, so it has no pin.
    const PluginEntry* eclair = find(inventory, eclair_guid);
    ASSERT_NE(eclair, nullptr);
    EXPECT_FALSE(eclair->archive_pin);
}

}  // namespace

namespace {

// The sample catalogue file shipped beside the module and in the package: copied to
// Tarvine.xml as it is, it loads and changes nothing (every example is inside a
// comment); with the examples' comment marks taken away and their GUIDs made those of
// the sample plug-ins, it does what its comments say.
TEST_F(BuildInventory, TheShippedSampleFileWorksOnceRenamed) {
    load_samples();
    // Read whole, in binary, from the path that the build gives as SAMPLE_CATALOGUE_FILE.
    std::ifstream in(SAMPLE_CATALOGUE_FILE, std::ios::binary);
    std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(sample.empty()) << SAMPLE_CATALOGUE_FILE;

    write_catalogue(sample);
    {
        TiXmlDocument document;
        ASSERT_TRUE(tarvine::load_local_catalogue(document));
        // Both sections are there, and empty.
        TiXmlHandle root(document.RootElement());
        ASSERT_NE(root.FirstChild("std").ToElement(), nullptr);
        ASSERT_NE(root.FirstChild("pd").ToElement(), nullptr);
        EXPECT_EQ(root.FirstChild("std").FirstChildElement().ToElement(), nullptr);
        EXPECT_EQ(root.FirstChild("pd").FirstChildElement().ToElement(), nullptr);
        const PluginInventory inventory = tarvine::build_inventory();
        EXPECT_EQ(inventory.size(), 5u);
        // Each entry, the host included, is unmarked and unpinned.
        for (const PluginEntry& entry : inventory) {
            SCOPED_TRACE(std::string(entry.title.begin(), entry.title.end()));
            EXPECT_FALSE(entry.in_local_catalogue);
            EXPECT_FALSE(entry.archive_pin);
        }
    }

    // The examples' comments are the ones after the explanation at the top.
    const std::string::size_type examples = sample.find("-->");
    ASSERT_NE(examples, std::string::npos);
    for (const std::string mark : {"<!--", "-->"}) {
        // Each search restarts at the erase point, since erasing shifts the rest of the text left
        // onto it.
        for (auto at = sample.find(mark, examples + 3); at != std::string::npos; at = sample.find(mark, at))
            sample.erase(at, mark.size());
    }
    // Replaces only the first occurrence. The ASSERT leaves the lambda, not the test.
    const auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = sample.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        sample.replace(at, from.size(), to);
    };
    // With these GUIDs swapped in, the example that leaves a plug-in out hits zeta, and the one
    // that describes a plug-in hits alpha.
    replace("{00000000-1111-2222-3333-444444444444}", zeta_text);
    replace("{55555555-6666-7777-8888-999999999999}", "{11111111-1234-5678-0102-030405060708}");
    write_catalogue(sample);

    const PluginInventory inventory = tarvine::build_inventory();
    EXPECT_EQ(find(inventory, zeta_guid), nullptr);
    const PluginEntry* alpha = find(inventory, alpha_guid);
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->in_local_catalogue);
    // These values come from the sample's examples; its pin has build 7 and a hash that begins
    // with 0xBA.
    EXPECT_EQ(alpha->home_page_url, L"https://plugin.example/");
    EXPECT_TRUE(alpha->custom_permit);
    EXPECT_EQ(alpha->custom_regexp, L"files/Example-(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)-x64\\.7z");
    ASSERT_TRUE(alpha->archive_pin);
    EXPECT_EQ(alpha->archive_pin->version.build, 7);
    EXPECT_EQ(alpha->archive_pin->sha256[0], 0xBA);
}

}  // namespace
