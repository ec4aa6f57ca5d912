// Where the stand-in host is as strict as the real one: services from the wrong
// thread, settings conversions and the one-handle rule, message ids past the end,
// message boxes the host refuses, and the plug-in information layout.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "stand_in_host.h"
#include "support/test_paths.h"

namespace {

using namespace farhost;

class NoUser final : public Frontend {
public:
    // Answers 0 to any message box that gets through, so a message call that returns -1 in these
    // tests was refused by the host.
    std::intptr_t show_message(const HostMessage&) override { return 0; }
};

class StrictHost : public ::testing::Test {
protected:
    void SetUp() override {
        alpha = host.load_plugin(testing_paths::test_plugin("sample_alpha"));
        ASSERT_NE(alpha, nullptr);
        // The GUID comes from the loaded plug-in, because SCTL_CREATE refuses GUIDs of plug-ins
        // the host does not know.
        guid = alpha->global_info.Guid;
    }
    // Failure is mapped to nullptr, not invalid_handle, so tests can compare the result with
    // nullptr.
    HANDLE create(const GUID& g, std::intptr_t location = far::PSL_ROAMING) {
        far::FarSettingsCreate c{sizeof c, g, far::invalid_handle()};
        return host.settings_control(nullptr, far::SCTL_CREATE, location, &c) ? c.Handle : nullptr;
    }
    // Only the union member matching v.type is filled. String and data pointers borrow from v,
    // which lives until the call returns.
    bool set(HANDLE h, const wchar_t* name, const SettingValue& v) {
        far::FarSettingsItem item{sizeof item, 0, name, v.type, {}};
        if (v.type == far::FST_QWORD) item.Value.Number = v.number;
        if (v.type == far::FST_STRING) item.Value.String = v.text.c_str();
        if (v.type == far::FST_DATA) item.Value.Data = {v.data.size(), v.data.data()};
        return host.settings_control(h, far::SCTL_SET, 0, &item) != 0;
    }
    bool get(HANDLE h, const wchar_t* name, far::FARSETTINGSTYPES type, far::FarSettingsItem& item) {
        item = {sizeof item, 0, name, type, {}};
        return host.settings_control(h, far::SCTL_GET, 0, &item) != 0;
    }
    // Every handle a test creates goes through here, and SCTL_FREE must answer 1 for it.
    void free(HANDLE h) { EXPECT_EQ(host.settings_control(h, far::SCTL_FREE, 0, nullptr), 1); }

    NoUser user;
    StandInHost host{user};
    Plugin* alpha = nullptr;
    GUID guid{};
};

// SettingValue fields are set in the order type, number, text, data; each helper fills only the
// one its type uses.
SettingValue number(std::uint64_t n) { return {far::FST_QWORD, n, {}, {}}; }
SettingValue text(const std::wstring& t) { return {far::FST_STRING, 0, t, {}}; }
SettingValue data(const std::string& bytes) { return {far::FST_DATA, 0, {}, {bytes.begin(), bytes.end()}}; }

TEST_F(StrictHost, ServicesFromAnotherThreadAreRefusedAndRecorded) {
    // The plug-in calls host services through the function pointers in this startup information,
    // just as a plug-in would.
    const far::PluginStartupInfo info = host.startup_info_for(*alpha);
    // With violations expected, the three off-thread calls are recorded and later collected with
    // take_violations.
    host.expect_violations(true);
    const wchar_t* msg = nullptr;
    std::intptr_t version = -1, settings = -1;
    // The worker makes three service calls from a thread other than the main one. Each is refused
    // with an empty or zero result.
    std::thread worker([&] {
        msg = info.GetMsg(&guid, 0);
        far::VersionInfo v{};
        version = info.AdvControl(&guid, far::ACTL_GETFARMANAGERVERSION, 0, &v);
        far::FarSettingsCreate c{sizeof c, guid, far::invalid_handle()};
        settings = info.SettingsControl(nullptr, far::SCTL_CREATE, far::PSL_ROAMING, &c);
    });
    worker.join();
    EXPECT_STREQ(msg, L"");
    EXPECT_EQ(version, 0);
    EXPECT_EQ(settings, 0);
    const auto violations = host.take_violations();
    // One violation per call, in call order: index 0 is GetMsg and index 2 is SettingsControl.
    ASSERT_EQ(violations.size(), 3u);
    EXPECT_NE(violations[0].find("GetMsg"), std::string::npos);
    EXPECT_NE(violations[2].find("SettingsControl"), std::string::npos);
    // The main thread itself is served.
    far::VersionInfo v{};
    EXPECT_EQ(info.AdvControl(&guid, far::ACTL_GETFARMANAGERVERSION, 0, &v), 1);
    // take_violations empties the list, and the served main-thread call adds nothing to it.
    EXPECT_TRUE(host.violations().empty());
}

// GET never checks the stored type; it converts the way SQLite does.
TEST_F(StrictHost, GetConvertsTheStoredTypeToTheOneAskedFor) {
    // Traces of the table: "  -42abc" skips the leading spaces and reads digits up to 'a', so -42
    // is stored as its 64-bit two's complement. "abc" has no digits and gives 0. "pa\0ss" is cut
    // at its first zero byte, giving "pa". "x\0y\0" is read as bytes, not UTF-16, so it stops
    // after "x". é becomes the two UTF-8 bytes C3 A9, and 1234 becomes its four digits.
    struct Case {
        const char* what;
        SettingValue stored;
        far::FARSETTINGSTYPES wanted;
        std::uint64_t number;
        std::wstring text;
        std::string bytes;
    };
    const Case cases[] = {
        {"number of a string", text(L"  -42abc"), far::FST_QWORD, static_cast<std::uint64_t>(-42), {}, {}},
        {"number of a non-number", text(L"abc"), far::FST_QWORD, 0, {}, {}},
        {"string of a number", number(static_cast<std::uint64_t>(-7)), far::FST_STRING, 0, L"-7", {}},
        {"string of a blob, cut at NUL", data(std::string("pa\0ss", 5)), far::FST_STRING, 0, L"pa", {}},
        {"string of a UTF-16 blob", data(std::string("x\0y\0", 4)), far::FST_STRING, 0, L"x", {}},
        {"data of a string: UTF-8, no terminator", text(L"p\u00e9"), far::FST_DATA, 0, {}, "p\xc3\xa9"},
        {"data of a number: digits", number(1234), far::FST_DATA, 0, {}, "1234"},
        {"same type", data(std::string("\0\1", 2)), far::FST_DATA, 0, {}, std::string("\0\1", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens and frees its own handle, because a second open handle for the same
        // plug-in is refused (see the one-handle test).
        HANDLE h = create(guid);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(set(h, L"value", c.stored));
        far::FarSettingsItem item{};
        ASSERT_TRUE(get(h, L"value", c.wanted, item));
        if (c.wanted == far::FST_QWORD) {
            EXPECT_EQ(item.Value.Number, c.number);
        } else if (c.wanted == far::FST_STRING) {
            EXPECT_EQ(std::wstring(item.Value.String), c.text);
        } else {
            EXPECT_EQ(std::string(static_cast<const char*>(item.Value.Data.Data), item.Value.Data.Size), c.bytes);
        }
        free(h);
    }
}

TEST_F(StrictHost, NamesAreCaseSensitiveAndSubkeyNamesAreChecked) {
    HANDLE h = create(guid);
    ASSERT_TRUE(set(h, L"Name", text(L"x")));
    far::FarSettingsItem item{};
    EXPECT_FALSE(get(h, L"name", far::FST_STRING, item));
    EXPECT_TRUE(get(h, L"Name", far::FST_STRING, item));
    // Null, empty and backslash-containing names are refused, and each refusal returns 0.
    for (const wchar_t* bad : {static_cast<const wchar_t*>(nullptr), L"", L"a\\b"}) {
        far::FarSettingsValue value{sizeof value, 0, bad};
        EXPECT_EQ(host.settings_control(h, far::SCTL_CREATESUBKEY, 0, &value), 0);
    }
    free(h);
}

TEST_F(StrictHost, OneHandlePerPluginAndWritesCommitAtFree) {
    HANDLE first = create(guid);
    ASSERT_NE(first, nullptr);
    host.expect_violations(true);
    // While first is open, a second ROAMING create for this plug-in returns nullptr and records
    // one violation.
    EXPECT_EQ(create(guid), nullptr) << "a nested handle for the same plug-in";
    EXPECT_EQ(host.take_violations().size(), 1u);
    host.expect_violations(false);
    // Violations are no longer expected, so the LOCAL create below must add none.
    HANDLE local = create(guid, far::PSL_LOCAL);
    EXPECT_NE(local, nullptr) << "the local profile is another database";
    free(local);

    ASSERT_TRUE(set(first, L"a", number(5)));
    // This reads the host's store directly, below any session. It dereferences the root on the
    // assumption that the plug-in's tree exists.
    const KeyId root = *host.settings().root(guid);
    // The write made through first is not in the store until first is freed.
    EXPECT_FALSE(host.settings().get(root, L"a")) << "not committed before SCTL_FREE";
    free(first);
    ASSERT_TRUE(host.settings().get(root, L"a"));
    EXPECT_EQ(host.settings().get(root, L"a")->number, 5u);
}

TEST_F(StrictHost, CreateNeedsAKnownPluginAndTheHostsOwnSettingsAreReadOnly) {
    EXPECT_EQ(create(GUID{0x99, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}), nullptr);
    // A StructSize of 65537 is refused, just as the undersized one is in the settings service
    // tests.
    far::FarSettingsCreate oversized{65537, guid, far::invalid_handle()};
    EXPECT_EQ(host.settings_control(nullptr, far::SCTL_CREATE, far::PSL_ROAMING, &oversized), 0);
    // The handle opens, but SCTL_SET through it fails; SCTL_FREE on it still answers 1.
    HANDLE own = create(GUID{});
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(set(own, L"x", number(1)));
    free(own);
    // A null handle is not a session, so freeing it returns 0.
    EXPECT_EQ(host.settings_control(nullptr, far::SCTL_FREE, 0, nullptr), 0);
}

TEST_F(StrictHost, AMessageIdPastTheEndIsAFault) {
    Plugin* tarvine = host.load_plugin(testing_paths::tarvine_module());
    ASSERT_NE(tarvine, nullptr);
    const GUID id = tarvine->global_info.Guid;
    // Message 0 exists in this module's table.
    EXPECT_NE(std::wstring(host.get_msg(&id, 0)), L"");
    host.expect_violations(true);
    // An id past the table's end, and -1, each return "" and each record one violation.
    EXPECT_STREQ(host.get_msg(&id, 100000), L"");
    EXPECT_STREQ(host.get_msg(&id, -1), L"");
    EXPECT_EQ(host.take_violations().size(), 2u);
    const GUID unknown{0x99, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    // A GUID no loaded plug-in has returns "" without recording anything.
    EXPECT_STREQ(host.get_msg(&unknown, 0), L"") << "an unknown plug-in gets \"\" silently";
    EXPECT_TRUE(host.take_violations().empty());
}

TEST_F(StrictHost, MessageBoxesTheHostRefuses) {
    const wchar_t* one[] = {L"Title only"};
    // A title with no other line, and a null item array, are refused with -1 before anything is
    // shown. No violation is recorded for either.
    EXPECT_EQ(host.message(&guid, &guid, 0, one, 1, 0), -1);
    EXPECT_EQ(host.message(&guid, &guid, far::FMSG_MB_OK, nullptr, 2, 0), -1);
    EXPECT_TRUE(host.messages().empty()) << "nothing is shown";
    const wchar_t* two[] = {L"Title", L"OK"};
    host.expect_violations(true);
    // Two lines with two buttons leave only one line after the title, so the box is refused and
    // one violation is recorded.
    EXPECT_EQ(host.message(&guid, &guid, 0, two, 2, 2), -1) << "more buttons than lines after the title";
    EXPECT_EQ(host.take_violations().size(), 1u);
    // One button fits, so the box is shown and NoUser's answer 0 comes back.
    EXPECT_EQ(host.message(&guid, &guid, 0, two, 2, 1), 0);
    const wchar_t* all = L"Title\nline\n";
    // With FMSG_ALLINONE the items pointer is one string split at line feeds. Here the title is
    // followed by "line", and the last line feed adds no empty line.
    EXPECT_EQ(host.message(&guid, &guid, far::FMSG_ALLINONE, reinterpret_cast<const wchar_t* const*>(all), 0, 0), -1);
    // The two shown boxes are the one-button box and the all-in-one box; the refused ones were not
    // kept.
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_EQ(host.messages()[1].lines, (std::vector<std::wstring>{L"line"})) << "one trailing line feed dropped";
}

TEST_F(StrictHost, PluginInformationFollowsTheHostsLayoutAndRules) {
    // A null buffer asks only for the needed size, so Param1 is ignored here.
    const std::intptr_t size = host.plugins_control(alpha, far::PCTL_GETPLUGININFORMATION, 12345, nullptr);
    ASSERT_GT(size, 240);
    // A max_align_t buffer gives the structures proper alignment. The division rounds down, so the
    // extra element covers the rest of the size.
    std::vector<std::max_align_t> buffer(static_cast<std::size_t>(size) / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<far::FarGetPluginInformation*>(buffer.data());
    info->StructSize = sizeof(far::FarGetPluginInformation);
    // Param1 must exceed 40, so 40 is refused, and so is a StructSize of 16 below.
    EXPECT_EQ(host.plugins_control(alpha, far::PCTL_GETPLUGININFORMATION, 40, info), 0) << "Param1 must be > 40";
    info->StructSize = 16;
    EXPECT_EQ(host.plugins_control(alpha, far::PCTL_GETPLUGININFORMATION, size, info), 0);
    info->StructSize = sizeof(far::FarGetPluginInformation);
    ASSERT_EQ(host.plugins_control(alpha, far::PCTL_GETPLUGININFORMATION, size, info), size);
    const auto* bytes = reinterpret_cast<const char*>(info);
    // PInfo and GInfo sit at fixed offsets 40 and 144 from the buffer's start.
    EXPECT_EQ(reinterpret_cast<const char*>(info->PInfo), bytes + 40);
    EXPECT_EQ(reinterpret_cast<const char*>(info->GInfo), bytes + 144);
    ASSERT_EQ(info->PInfo->PluginMenu.Count, 1u);
    const wchar_t* menu = info->PInfo->PluginMenu.Strings[0];
    EXPECT_STREQ(menu, L"Alpha");
    // The menu string must lie inside the caller's buffer, not in the plug-in's own memory.
    EXPECT_TRUE(menu >= reinterpret_cast<const wchar_t*>(bytes) &&
                menu < reinterpret_cast<const wchar_t*>(bytes + size))
        << "menu strings are copied into the caller's buffer";
    EXPECT_STREQ(info->GInfo->Title, L"Alpha");
}

TEST_F(StrictHost, GetFarRectIsInclusiveAndQuitAnswersTrue) {
    SMALL_RECT rect{};
    // A null rectangle is refused with 0, while a null VersionInfo for the version query is
    // answered with 1.
    EXPECT_EQ(host.adv_control(&guid, far::ACTL_GETFARRECT, 0, nullptr), 0);
    EXPECT_EQ(host.adv_control(&guid, far::ACTL_GETFARRECT, 0, &rect), 1);
    // Right and Left are both inclusive, so the width is their difference plus one: 80 columns.
    EXPECT_EQ(rect.Right - rect.Left + 1, 80);
    EXPECT_EQ(host.adv_control(&guid, far::ACTL_GETFARMANAGERVERSION, 0, nullptr), 1);
    EXPECT_EQ(host.adv_control(&guid, far::ACTL_QUIT, 0, nullptr), 1);
    EXPECT_TRUE(host.quit_requested());
    const wchar_t* two[] = {L"Title", L"OK"};
    // After ACTL_QUIT the host refuses new message boxes with -1, although NoUser would answer 0.
    EXPECT_EQ(host.message(&guid, &guid, 0, two, 2, 1), -1) << "the manager is down";
}

}  // namespace
