// Each entry's settings in its subkey of the host's store, read and written through
// the host's settings service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/host_settings.h"
#include "settings/plugin_settings.h"
#include "support/core_in_host.h"

namespace {

using farhost::SettingValue;
using tarvine::PluginEntry;

// A GUID and its expected store key. host_key is the key of the zero GUID, which stands for the
// host's own entry.
constexpr GUID some_plugin = {0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
const wchar_t* const some_plugin_key = L"{0123ABCD-4567-89EF-FEDC-BA9876543210}";
const wchar_t* const host_key = L"{00000000-0000-0000-0000-000000000000}";

SettingValue number(std::uint64_t n) {
    SettingValue v;
    v.type = far::FST_QWORD;
    v.number = n;
    return v;
}

SettingValue text(const wchar_t* t) {
    SettingValue v;
    v.type = far::FST_STRING;
    v.text = t;
    return v;
}

class PluginSettings : public ::testing::Test {
protected:
    testing_host::CoreInHost core{"plugin-settings"};

    // Checks a fixed list of the eleven names. The result follows this list's order, not the order
    // in which values were written.
    std::vector<std::wstring> stored_names(const std::wstring& subkey) {
        std::vector<std::wstring> names;
        for (const wchar_t* name : {L"home_page_url", L"changelog_url", L"official_permit", L"custom_permit",
                                    L"custom_dlpage", L"custom_regexp", L"preinst_permit", L"preinst_cmd",
                                    L"postinst_permit", L"postinst_cmd", L"far_nightly"})
            if (core.stored(subkey, name)) names.push_back(name);
        return names;
    }
};

// Braced, upper-case form. The last eight bytes are written as one group of two and one of six, in
// order.
TEST_F(PluginSettings, GuidToStringIsTheUpperCaseBracedForm) {
    EXPECT_EQ(tarvine::guid_to_string(some_plugin), some_plugin_key);
    EXPECT_EQ(tarvine::guid_to_string(tarvine::zero_guid), host_key);
}

// load returns false when the entry has no subkey and leaves every field, including one changed by
// hand, untouched.
TEST_F(PluginSettings, NeverConfiguredEntriesKeepTheirDefaults) {
    PluginEntry entry(some_plugin);
    entry.home_page_url = L"kept";
    EXPECT_FALSE(tarvine::load_plugin_settings(entry));
    EXPECT_EQ(entry.home_page_url, L"kept");
    EXPECT_TRUE(entry.official_permit);
    EXPECT_FALSE(entry.custom_permit);
    EXPECT_TRUE(entry.preinst_cmd.empty() && entry.postinst_cmd.empty());
    // Loading never creates the subkey.
    EXPECT_FALSE(core.store().open_subkey(*core.store().root(tarvine::plugin_guid), some_plugin_key));
}

// Every field is set away from its default, so a field that is skipped on save or on load shows up
// below.
TEST_F(PluginSettings, SavedValuesLoadBackIntoAFreshEntry) {
    PluginEntry saved(some_plugin);
    saved.home_page_url = L"https://home.example/";
    saved.changelog_url = L"https://home.example/changes";
    saved.official_permit = false;
    saved.custom_permit = true;
    saved.custom_dlpage = L"https://home.example/dl";
    saved.custom_regexp = L"plug-(\\d+)\\.(\\d+)\\.zip";
    saved.preinst_permit = true;
    saved.preinst_cmd = L"net stop something";
    saved.postinst_permit = true;
    saved.postinst_cmd = L"copy a b";
    tarvine::save_plugin_settings(saved);

    PluginEntry loaded(some_plugin);
    ASSERT_TRUE(tarvine::load_plugin_settings(loaded));
    EXPECT_EQ(loaded.home_page_url, saved.home_page_url);
    EXPECT_EQ(loaded.changelog_url, saved.changelog_url);
    EXPECT_FALSE(loaded.official_permit);
    EXPECT_TRUE(loaded.custom_permit);
    EXPECT_EQ(loaded.custom_dlpage, saved.custom_dlpage);
    EXPECT_EQ(loaded.custom_regexp, saved.custom_regexp);
    EXPECT_TRUE(loaded.preinst_permit);
    EXPECT_EQ(loaded.preinst_cmd, saved.preinst_cmd);
    EXPECT_TRUE(loaded.postinst_permit);
    EXPECT_EQ(loaded.postinst_cmd, saved.postinst_cmd);

    // Strings as strings, flags as 0 / 1 numbers.
    EXPECT_EQ(core.stored_text(some_plugin_key, L"custom_regexp"), saved.custom_regexp);
    // Flags are stored as numbers with true written as 1.
    const auto permit = core.stored(some_plugin_key, L"custom_permit");
    ASSERT_TRUE(permit);
    EXPECT_EQ(permit->type, far::FST_QWORD);
    EXPECT_EQ(permit->number, 1u);
}

// A default plug-in entry writes all ten of its keys, defaults included, and leaves far_nightly
// out. The zero GUID entry writes all eleven.
TEST_F(PluginSettings, SavingDefaultsStillWritesEveryKeyButNightlyOnlyForTheHost) {
    tarvine::save_plugin_settings(PluginEntry(some_plugin));
    EXPECT_EQ(stored_names(some_plugin_key),
              (std::vector<std::wstring>{L"home_page_url", L"changelog_url", L"official_permit", L"custom_permit",
                                         L"custom_dlpage", L"custom_regexp", L"preinst_permit", L"preinst_cmd",
                                         L"postinst_permit", L"postinst_cmd"}));
    const auto official = core.stored(some_plugin_key, L"official_permit");
    ASSERT_TRUE(official);
    EXPECT_EQ(official->number, 1u);

    tarvine::save_plugin_settings(PluginEntry(tarvine::zero_guid));
    EXPECT_EQ(stored_names(host_key).size(), 11u);
}

// An entry marked in_local_catalogue writes only the four install-command keys. Its home page and
// official flag are not written even though they were changed.
TEST_F(PluginSettings, EntriesTheCatalogueDescribesKeepTheirStoredSourceSettings) {
    PluginEntry entry(some_plugin);
    entry.in_local_catalogue = true;
    entry.home_page_url = L"https://from-the-file.example/";
    entry.official_permit = false;
    entry.preinst_cmd = L"before";
    tarvine::save_plugin_settings(entry);
    EXPECT_EQ(stored_names(some_plugin_key),
              (std::vector<std::wstring>{L"preinst_permit", L"preinst_cmd", L"postinst_permit", L"postinst_cmd"}));
}

// Both flags are planted with the same number, and the entry starts with the opposite value. Only
// the low byte decides: 256 and 0xFF00 read false, while 257 and 0x80 read true.
TEST_F(PluginSettings, OnlyTheLowestByteOfAStoredFlagCounts) {
    struct Case {
        std::uint64_t stored;
        bool read;
    };
    const Case cases[] = {{0, false}, {1, true}, {256, false}, {257, true}, {0xFF00, false}, {0x80, true},
                          {0xFFFFFFFFFFFFFF00ull, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        core.store_value(some_plugin_key, L"custom_permit", number(c.stored));
        core.store_value(some_plugin_key, L"official_permit", number(c.stored));
        PluginEntry entry(some_plugin);
        entry.custom_permit = !c.read;
        ASSERT_TRUE(tarvine::load_plugin_settings(entry));
        EXPECT_EQ(entry.custom_permit, c.read);
        EXPECT_EQ(entry.official_permit, c.read);
    }
}

// The host converts a value of another type the way SQLite does.
TEST_F(PluginSettings, AValueOfAnotherTypeIsReadConvertedAndAMissingOneLeavesTheField) {
    // The text "1" must read as a true flag, and the number 5 as the text "5". changelog_url is
    // not stored at all, so it keeps "kept".
    core.store_value(some_plugin_key, L"official_permit", text(L"1"));
    core.store_value(some_plugin_key, L"home_page_url", number(5));
    PluginEntry entry(some_plugin);
    entry.official_permit = false;
    entry.home_page_url = L"before";
    entry.changelog_url = L"kept";
    ASSERT_TRUE(tarvine::load_plugin_settings(entry));
    EXPECT_TRUE(entry.official_permit);
    EXPECT_EQ(entry.home_page_url, L"5");
    EXPECT_EQ(entry.changelog_url, L"kept");
}

// far_nightly is stored under both keys but only applied to the zero GUID entry.
TEST_F(PluginSettings, NightlyIsReadOnlyForTheHostEntry) {
    core.store_value(some_plugin_key, L"far_nightly", number(1));
    core.store_value(host_key, L"far_nightly", number(1));
    PluginEntry plugin(some_plugin);
    PluginEntry host(tarvine::zero_guid);
    ASSERT_TRUE(tarvine::load_plugin_settings(plugin));
    ASSERT_TRUE(tarvine::load_plugin_settings(host));
    EXPECT_FALSE(plugin.far_nightly);
    EXPECT_TRUE(host.far_nightly);
}

// Before start-up (or with a host that offers no store) everything keeps its value.
TEST(PluginSettingsWithoutHost, NothingIsReadOrWritten) {
    // A zero-filled startup info leaves no settings service. Loading then returns false, saving
    // leaves the entry as it was, get_number returns its fallback of 42, and set_number reports
    // failure.
    tarvine::copy_host_api(far::PluginStartupInfo{});
    PluginEntry entry(some_plugin);
    entry.preinst_cmd = L"kept";
    EXPECT_FALSE(tarvine::load_plugin_settings(entry));
    tarvine::save_plugin_settings(entry);
    EXPECT_EQ(entry.preinst_cmd, L"kept");
    tarvine::HostSettings settings;
    EXPECT_EQ(settings.get_number(tarvine::HostSettings::root, L"last_chk", 42), 42);
    EXPECT_FALSE(settings.set_number(tarvine::HostSettings::root, L"last_chk", 1));
}

}  // namespace
