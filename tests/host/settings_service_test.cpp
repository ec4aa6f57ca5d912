// The stand-in host's settings service, as plug-ins call it: one SQLite database per
// profile, a tree per plug-in GUID, string / number / binary values.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/native_path.h"
#include "stand_in_host.h"
#include "support/test_paths.h"

namespace {

using namespace farhost;

// Answers every message box with -1, so no test in this file waits for a choice.
class NoUser final : public Frontend {
public:
    std::intptr_t show_message(const HostMessage&) override { return -1; }
};

// The sample plug-ins' GUIDs: the host only opens settings of plug-ins it knows.
constexpr GUID plugin_a = {0x11111111, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
// Only the first field differs from plugin_a, which is enough for the host to give each plug-in
// its own tree, as the refusal test below shows.
constexpr GUID plugin_b = {0x22222222, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

// Loading the two samples makes plugin_a and plugin_b known to the host, which SCTL_CREATE
// requires. A failed ASSERT here returns from this helper only, and the test's later checks then
// fail.
void load_samples(StandInHost& host) {
    ASSERT_NE(host.load_plugin(testing_paths::test_plugin("sample_alpha")), nullptr);
    ASSERT_NE(host.load_plugin(testing_paths::test_plugin("sample_zeta")), nullptr);
}

// One SCTL_CREATE .. SCTL_FREE use, as a plug-in makes it.
class Session {
public:
    // The settings handle argument is invalid_handle because none exists yet. On success the host
    // writes the new handle into create.Handle, and a nonzero result sets ok_. handle_ is copied
    // even on failure, when create.Handle still holds invalid_handle.
    Session(StandInHost& host, const GUID& guid) : host_(host) {
        far::FarSettingsCreate create{sizeof create, guid, far::invalid_handle()};
        ok_ = host_.settings_control(far::invalid_handle(), far::SCTL_CREATE, far::PSL_ROAMING, &create) != 0;
        handle_ = create.Handle;
    }
    // SCTL_FREE runs at scope end. The persistence test depends on this: it must happen before a
    // second host reopens the same profile.
    ~Session() { host_.settings_control(handle_, far::SCTL_FREE, 0, nullptr); }

    bool ok() const { return ok_; }
    HANDLE handle() const { return handle_; }

    // root is a key handle, 0 for the plug-in's top key. The result is the new or opened key's
    // handle, or 0 on failure, and callers pass it back as root after a static_cast.
    std::intptr_t subkey(far::FAR_SETTINGS_CONTROL_COMMANDS command, std::size_t root, const wchar_t* name) {
        far::FarSettingsValue value{sizeof value, root, name};
        return host_.settings_control(handle_, command, 0, &value);
    }
    bool set_number(std::size_t root, const wchar_t* name, std::uint64_t number) {
        // The empty braces zero the value union before the one member that matches FST_QWORD is
        // set.
        far::FarSettingsItem item{sizeof item, root, name, far::FST_QWORD, {}};
        item.Value.Number = number;
        return host_.settings_control(handle_, far::SCTL_SET, 0, &item) != 0;
    }
    bool set_string(std::size_t root, const wchar_t* name, const wchar_t* text) {
        far::FarSettingsItem item{sizeof item, root, name, far::FST_STRING, {}};
        item.Value.String = text;
        return host_.settings_control(handle_, far::SCTL_SET, 0, &item) != 0;
    }
    // The item borrows bytes.data(), so the vector must outlive the SCTL_SET call. Size carries
    // the length, so embedded zero bytes are kept.
    bool set_data(std::size_t root, const wchar_t* name, const std::vector<std::uint8_t>& bytes) {
        far::FarSettingsItem item{sizeof item, root, name, far::FST_DATA, {}};
        item.Value.Data.Size = bytes.size();
        item.Value.Data.Data = bytes.data();
        return host_.settings_control(handle_, far::SCTL_SET, 0, &item) != 0;
    }
    // The whole item is reassigned, so nothing from an earlier get leaks into this one. The host
    // fills item.Value, and string or data pointers refer to memory the session owns.
    bool get(std::size_t root, const wchar_t* name, far::FARSETTINGSTYPES type, far::FarSettingsItem& item) {
        item = {sizeof item, root, name, type, {}};
        return host_.settings_control(handle_, far::SCTL_GET, 0, &item) != 0;
    }

private:
    StandInHost& host_;
    HANDLE handle_ = nullptr;
    bool ok_ = false;
};

class SettingsService : public ::testing::Test {
protected:
    // The error_code overload keeps a folder that cannot be removed from throwing during teardown.
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(platform::to_native_path(profile), error);
    }
    NoUser user;
    // Each test gets a fresh temp folder as its profile, so no database carries over between
    // tests.
    std::wstring profile = testing_paths::make_temp_folder("settings");
};

TEST_F(SettingsService, ValuesAndSubkeysPersistInTheProfileDatabase) {
    // This probes for SQLite support by opening a store at a throwaway path. nullptr means this
    // build keeps settings in memory, where nothing could outlive the first host.
    const auto probe = platform::to_native_path(testing_paths::make_temp_folder("sqlite-probe")) / "probe.db";
    const bool has_database = make_sqlite_settings_store(probe.string()) != nullptr;
    std::error_code ignored;
    // The probe folder is removed before the possible skip, so a skipped run leaves nothing
    // behind.
    std::filesystem::remove_all(probe.parent_path(), ignored);
    if (!has_database) GTEST_SKIP() << "this build of the host keeps settings in memory";

    // Zero bytes at both ends and a 0xFF inside check that data is stored by length and not as a C
    // string.
    const std::vector<std::uint8_t> blob = {0, 1, 2, 0xFF, 0};
    {
        // The inner scope destroys the session, then the host, so the writes are freed and the
        // database closed before the file check and the reopen.
        StandInHost host(user, {profile});
        load_samples(host);
        Session s(host, plugin_a);
        ASSERT_TRUE(s.ok());
        // A value just under the 64-bit maximum fails if the store truncates the number or keeps
        // it as a signed type with too few bits.
        EXPECT_TRUE(s.set_number(0, L"chkperiod", 0xFFFFFFFFFFFFFFFEull));
        // Opening a subkey that does not exist yields 0; only SCTL_CREATESUBKEY makes one.
        EXPECT_EQ(s.subkey(far::SCTL_OPENSUBKEY, 0, L"{00000000-0000-0000-0000-000000000000}"), 0);
        const std::intptr_t key = s.subkey(far::SCTL_CREATESUBKEY, 0, L"{00000000-0000-0000-0000-000000000000}");
        ASSERT_NE(key, 0);
        // The value goes under the new subkey, not the root, and its non-ASCII character checks
        // the text round trip.
        EXPECT_TRUE(s.set_string(static_cast<std::size_t>(key), L"home_page_url", L"https://example.test/é"));
        EXPECT_TRUE(s.set_data(0, L"proxy_passw", blob));
    }
    EXPECT_TRUE(std::filesystem::exists(platform::to_native_path(profile) / "settings.db"));

    // A second host on the same profile must read back what the first one wrote.
    StandInHost host(user, {profile});
    load_samples(host);
    Session s(host, plugin_a);
    far::FarSettingsItem item{};
    ASSERT_TRUE(s.get(0, L"chkperiod", far::FST_QWORD, item));
    EXPECT_EQ(item.Value.Number, 0xFFFFFFFFFFFFFFFEull);
    ASSERT_TRUE(s.get(0, L"proxy_passw", far::FST_DATA, item));
    EXPECT_EQ(std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(item.Value.Data.Data),
                                        static_cast<const std::uint8_t*>(item.Value.Data.Data) + item.Value.Data.Size),
              blob);
    // SCTL_OPENSUBKEY now finds the key made by the first host, because it was stored, not only
    // held in memory.
    const std::intptr_t key = s.subkey(far::SCTL_OPENSUBKEY, 0, L"{00000000-0000-0000-0000-000000000000}");
    ASSERT_NE(key, 0);
    ASSERT_TRUE(s.get(static_cast<std::size_t>(key), L"home_page_url", far::FST_STRING, item));
    EXPECT_STREQ(item.Value.String, L"https://example.test/é");
}

TEST_F(SettingsService, ReadsFailWhereTheHostRefuses) {
    StandInHost host(user, {profile});
    load_samples(host);
    Session s(host, plugin_a);
    // A string is stored under the name that the FST_DATA read below asks for, so that read checks
    // the conversion.
    ASSERT_TRUE(s.set_string(0, L"proxy_passw", L"plain"));
    far::FarSettingsItem item{};
    EXPECT_FALSE(s.get(0, L"missing", far::FST_STRING, item));
    ASSERT_TRUE(s.get(0, L"proxy_passw", far::FST_DATA, item)) << "a string reads as its UTF-8 bytes";
    EXPECT_EQ(std::string(static_cast<const char*>(item.Value.Data.Data), item.Value.Data.Size), "plain");
    // 12345 was never returned as a key handle, so the read fails even though the name exists at
    // the root.
    EXPECT_FALSE(s.get(12345, L"proxy_passw", far::FST_STRING, item)) << "unknown key handle";

    // Another plug-in has its own tree and cannot reach this one's keys.
    const std::intptr_t key = s.subkey(far::SCTL_CREATESUBKEY, 0, L"sub");
    ASSERT_NE(key, 0);
    // A second session can be open at once because the one-handle limit is per plug-in, and this
    // one belongs to plugin_b.
    Session other(host, plugin_b);
    EXPECT_FALSE(other.get(0, L"proxy_passw", far::FST_STRING, item));
    // The key handle from plugin_a's session is refused in plugin_b's session.
    EXPECT_FALSE(other.set_number(static_cast<std::size_t>(key), L"x", 1));
    EXPECT_EQ(other.subkey(far::SCTL_OPENSUBKEY, 0, L"sub"), 0);
}

// first.Value.String must still read "first" after the value is overwritten. Each returned text
// therefore stays alive on its own until SCTL_FREE, and no single reused buffer holds it.
TEST_F(SettingsService, ReturnedTextsLiveUntilTheSessionIsFreed) {
    StandInHost host(user, {profile});
    load_samples(host);
    Session s(host, plugin_a);
    ASSERT_TRUE(s.set_string(0, L"a", L"first"));
    far::FarSettingsItem first{}, second{};
    ASSERT_TRUE(s.get(0, L"a", far::FST_STRING, first));
    ASSERT_TRUE(s.set_string(0, L"a", L"second"));
    ASSERT_TRUE(s.get(0, L"a", far::FST_STRING, second));
    EXPECT_STREQ(first.Value.String, L"first");
    EXPECT_STREQ(second.Value.String, L"second");
}

TEST_F(SettingsService, CreatingASettingsObjectNeedsAFullStructure) {
    // No profile is passed here, unlike the other tests.
    StandInHost host(user);
    load_samples(host);
    far::FarSettingsCreate create{sizeof create, plugin_a, far::invalid_handle()};
    // A full structure succeeds even with PSL_LOCAL, and the SCTL_FREE that follows returns 1.
    ASSERT_EQ(host.settings_control(far::invalid_handle(), far::SCTL_CREATE, far::PSL_LOCAL, &create), 1);
    EXPECT_EQ(host.settings_control(create.Handle, far::SCTL_FREE, 0, nullptr), 1);
    create.Handle = far::invalid_handle();
    // 16 is less than sizeof create, so the call is refused and create.Handle keeps the
    // invalid_handle it was reset to.
    create.StructSize = 16;
    EXPECT_EQ(host.settings_control(far::invalid_handle(), far::SCTL_CREATE, far::PSL_ROAMING, &create), 0);
    EXPECT_EQ(create.Handle, far::invalid_handle());
    // Freeing a handle that was never created returns 0.
    EXPECT_EQ(host.settings_control(far::invalid_handle(), far::SCTL_FREE, 0, nullptr), 0);
}

}  // namespace
