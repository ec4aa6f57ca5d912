// The background check through the stand-in host with the real module: the start-up
// decision, one notifier per user, the inventory asked for through ACTL_SYNCHRO, the
// balloon (a desktop notification on a private session bus here), and the stops.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "inventory/plugin_entry.h"
#include "platform/guid_text.h"
#include "platform/named_event.h"
#include "platform/native_path.h"
#include "settings/local_time_seconds.h"
#include "shell/plugin_identity.h"
#include "support/catalogue/catalogue_server.h"
#include "support/core_in_host.h"
#include "support/test_paths.h"
#include "support/desktop/notification_service.h"
#include "support/net/trickle_server.h"
#include "ui/balloon_text.h"
#include "ui/notifier_schedule.h"
#include "ui/tray_notifier.h"

#ifdef _WIN32
// Winsock's header before <windows.h>.
#include "notifier/windows/loopback_pages.h"
#include "notifier/windows/tray_recorder.h"
// After <windows.h>, which it needs.
#include <shellapi.h>
#endif

namespace {

// The pages the checks read: the loopback catalogue service where it can run, a
// minimal Winsock server in the Windows build.
#ifdef _WIN32
using PageServer = testnotifier::LoopbackPages;
#else
using PageServer = testcatalogue::CatalogueServer;
#endif

using namespace std::chrono_literals;
using farhost::SettingValue;

SettingValue number(std::int64_t n) {
    SettingValue v;
    v.type = far::FST_QWORD;
    v.number = static_cast<std::uint64_t>(n);
    return v;
}

SettingValue text(const std::wstring& t) {
    SettingValue v;
    v.type = far::FST_STRING;
    v.text = t;
    return v;
}

std::wstring guid_text(const GUID& guid) {
    std::wstring t;
    platform::guid_to_text(guid, t);
    return t;
}

void set_env(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

void unset_env(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

// Whether a process of this user holds the notifier's stop event.
bool notifier_event_held() {
    platform::NamedEventOpen opened = platform::NamedEventOpen::failed;
    platform::NamedEvent* event = platform::create_named_event(tarvine::notifier_event_name, opened);
    platform::close_named_event(event);
    return opened == platform::NamedEventOpen::already_exists;
}

// ---- The decision and the text, exactly --------------------------------------------------

TEST(NotifierDue, FollowsThePeriodStrictly) {
    struct Case {
        std::int32_t chkperiod;
        std::int64_t now, last_chk;
        bool due;
    };
    const std::int64_t t = 1'700'000'000;
    const Case cases[] = {
        {0, t, 0, true},                  // never checked
        {1, t, 0, true},
        {0, t, t - 86400, false},         // exactly a day: not more than the period
        {0, t, t - 86401, true},
        {1, t, t - 86401, false},         // a week's period
        {1, t, t - 604800, false},
        {1, t, t - 604801, true},
        {3, t, t - 604801, true},         // odd values are weekly
        {3, t, t - 86401, false},
        {-1, t, t - 604801, true},
        {-1, t, t - 604800, false},
        {2, t, 0, false},                 // never
        {2, t, t - 10 * 604800, false},
        {0, t, t + 5000, false},          // clock set back
        {0, t, -5, false},                // negative times: nothing elapsed
        {0, -1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tarvine::notifier_due(c.chkperiod, c.now, c.last_chk), c.due)
            << "chkperiod " << c.chkperiod << ", now " << c.now << ", last_chk " << c.last_chk;
}

TEST(BalloonText, PlacesTheCountWithoutPrintf) {
    EXPECT_EQ(tarvine::balloon_text(L"Updates available: %d", 3), L"Updates available: 3");
    EXPECT_EQ(tarvine::balloon_text(L"%d%% %d %s", 7), L"7% %d %s");  // only the first %d
    EXPECT_EQ(tarvine::balloon_text(L"no count", 2), L"no count");
    EXPECT_EQ(tarvine::balloon_text(L"%", 2), L"%");
    EXPECT_EQ(tarvine::balloon_text(std::wstring(400, L'x') + L"%d", 1).size(), tarvine::balloon_text_limit);
}

// ---- Through the stand-in host --------------------------------------------------------------

// A host with the real module, its own lock folder (so parallel test processes do not
// see each other's notifiers) and no session bus unless a test starts one.
class NotifierHost : public ::testing::Test {
protected:
    void SetUp() override {
        set_env("TARVINE_NOTIFIER_DELAY_MS", "600000");
        unset_env("DBUS_SESSION_BUS_ADDRESS");
        // The lock folder is private before the module first starts: a notifier of
        // another test process holding the shared one would otherwise leave this
        // process's event open (the "already exists" case) and no notifier would start.
        runtime_ = testing_paths::make_temp_folder("notifier-runtime");
        std::filesystem::permissions(platform::to_native_path(runtime_), std::filesystem::perms::owner_all);
        set_env("XDG_RUNTIME_DIR", platform::to_native_path(runtime_).string());
        host_ = std::make_unique<testing_host::CoreInHost>("notifier");
        // The constructor's start-up ran with the default settings; start over.
        host().unload_plugin(&host_->tarvine());
    }
    void TearDown() override {
        host_.reset();
        unset_env("XDG_RUNTIME_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(platform::to_native_path(runtime_), ignored);
        unset_env("DBUS_SESSION_BUS_ADDRESS");
        set_env("TARVINE_NOTIFIER_DELAY_MS", "600000");
    }

    farhost::StandInHost& host() { return host_->host(); }

    // Start-up of the module with the stored settings and the wait before the check.
    farhost::Plugin* start(std::uint32_t delay_ms) {
        set_env("TARVINE_NOTIFIER_DELAY_MS", std::to_string(delay_ms));
        return host().load_plugin(testing_paths::tarvine_module());
    }

    void store_global(std::int64_t chkperiod, std::int64_t last_chk) {
        host_->store_value(L"", L"chkperiod", number(chkperiod));
        host_->store_value(L"", L"last_chk", number(last_chk));
    }

    // The entry checks only its custom page, or nothing at all (empty `page`).
    void check_only(const GUID& guid, const std::wstring& page) {
        const std::wstring key = guid_text(guid);
        host_->store_value(key, L"official_permit", number(0));
        host_->store_value(key, L"custom_permit", number(page.empty() ? 0 : 1));
        host_->store_value(key, L"custom_dlpage", text(page));
        host_->store_value(key, L"custom_regexp", text(LR"(v(\d+)\.(\d+)\.zip)"));
    }

    // Three plug-ins beside the module, each checked on `pages[i]`; the host entry and
    // the module itself check nothing.
    void three_plugins(const std::wstring pages[3]) {
        const char* names[] = {"sample_alpha", "sample_zeta", "sample_eclair"};
        for (int i = 0; i < 3; ++i) {
            farhost::Plugin* plugin = host().load_plugin(testing_paths::test_plugin(names[i]));
            ASSERT_NE(plugin, nullptr);
            check_only(plugin->global_info.Guid, pages[i]);
        }
        check_only(tarvine::zero_guid, L"");
        check_only(tarvine::plugin_guid, L"");
    }

    bool wait_until_notifier_ended(std::chrono::milliseconds timeout) {
        return host().idle_until([] { return !notifier_event_held(); }, timeout);
    }

    int synchro_requests() {
        int n = 0;
        for (const farhost::ServiceCall& call : host().calls())
            if (call.service == "AdvControl" && call.command == far::ACTL_SYNCHRO) ++n;
        return n;
    }

    std::unique_ptr<testing_host::CoreInHost> host_;
    std::wstring runtime_;
};

TEST_F(NotifierHost, StartsOnlyWhenThePeriodHasPassed) {
    const std::int64_t now = tarvine::local_time_seconds();
    struct Case {
        const char* what;
        std::int64_t chkperiod, last_chk;
        bool starts;
    };
    const Case cases[] = {
        {"never checked, weekly", 1, 0, true},
        {"never checked, daily", 0, 0, true},
        {"a day and a minute ago, daily", 0, now - 86400 - 60, true},
        {"a minute short of a day, daily", 0, now - 86400 + 60, false},
        {"two days ago, weekly", 1, now - 2 * 86400, false},
        {"a week and a minute ago, odd period 3", 3, now - 604800 - 60, true},
        {"six days ago, odd period -1", -1, now - 6 * 86400, false},
        {"never", 2, 0, false},
        {"clock set back", 0, now + 3600, false},
    };
    for (const Case& c : cases) {
        store_global(c.chkperiod, c.last_chk);
        farhost::Plugin* plugin = start(600000);
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(notifier_event_held(), c.starts) << c.what;
        host().unload_plugin(plugin);
        EXPECT_FALSE(notifier_event_held()) << c.what << ": ExitFARW releases the event";
    }
    EXPECT_EQ(synchro_requests(), 0);  // every one stopped during its wait
}

TEST_F(NotifierHost, ThreeUpdatesGiveOneNotificationWithTheCount) {
    testdesktop::NotificationService desktop;
    testcatalogue::CatalogueServer pages;
    if (!desktop.start(platform::to_native_path(runtime_).string()) || !pages.start())
        GTEST_SKIP() << "no session bus or loopback server in this build";
    set_env("DBUS_SESSION_BUS_ADDRESS", desktop.address());
    pages.set_page("/a.html", "<a href='v9.1.zip'>");
    pages.set_page("/b.html", "<a href='v9.2.zip'>");
    pages.set_page("/c.html", "<a href='v9.3.zip'>");
    const std::wstring urls[3] = {pages.url("/a.html"), pages.url("/b.html"), pages.url("/c.html")};
    three_plugins(urls);
    store_global(1, 0);
    ASSERT_NE(start(0), nullptr);

    ASSERT_TRUE(host().idle_until([&] { return !desktop.notifications().empty(); }, 60s));
    ASSERT_TRUE(wait_until_notifier_ended(30s)) << "the balloon's time is up after 5 s";
    const auto shown = desktop.notifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].summary, "Far Tarvine");
    EXPECT_EQ(shown[0].body, "Updates available: 3");
    EXPECT_EQ(shown[0].expire_timeout, 5000);
    EXPECT_EQ(synchro_requests(), 1);
    EXPECT_EQ(host().synchro_events_delivered(), 1);
    EXPECT_EQ(pages.targets().size(), 3u);
}

TEST_F(NotifierHost, NothingWhenEveryCheckFailsOrThereIsNoBus) {
    testdesktop::NotificationService desktop;
    testcatalogue::CatalogueServer pages;
    if (!desktop.start(platform::to_native_path(runtime_).string()) || !pages.start())
        GTEST_SKIP() << "no session bus or loopback server in this build";
    const std::wstring missing[3] = {pages.url("/1.html"), pages.url("/2.html"), pages.url("/3.html")};
    three_plugins(missing);
    store_global(0, 0);
    set_env("DBUS_SESSION_BUS_ADDRESS", desktop.address());
    ASSERT_NE(start(0), nullptr);
    ASSERT_TRUE(wait_until_notifier_ended(60s));
    EXPECT_EQ(pages.targets().size(), 3u);
    EXPECT_TRUE(desktop.notifications().empty());

    // Updates, but no session bus: nothing is shown and the thread ends all the same.
    host().unload_plugin(host().plugins().find(tarvine::plugin_guid));
    pages.set_page("/1.html", "<a href='v9.1.zip'>");
    unset_env("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(start(0), nullptr);
    ASSERT_TRUE(wait_until_notifier_ended(60s));
    EXPECT_EQ(pages.targets().size(), 6u);
    EXPECT_TRUE(desktop.notifications().empty());
}

TEST_F(NotifierHost, OpeningOrConfiguringWithinTheWaitStopsItBeforeAnyCheck) {
    PageServer pages;
    if (!pages.start()) GTEST_SKIP() << "no loopback server in this build";
    pages.set_page("/a.html", "<a href='v9.1.zip'>");
    const std::wstring urls[3] = {pages.url("/a.html"), pages.url("/a.html"), pages.url("/a.html")};
    three_plugins(urls);
    store_global(1, 0);
    for (const bool configure : {false, true}) {
        farhost::Plugin* plugin = start(1500);
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(notifier_event_held());
        if (configure)
            host().configure_plugin(*plugin);
        else
            host().open_plugin(*plugin);
        EXPECT_FALSE(notifier_event_held()) << "stopped and its event closed";
        host().idle(2500ms);
        host().unload_plugin(plugin);
    }
    EXPECT_EQ(synchro_requests(), 0);
    EXPECT_TRUE(pages.targets().empty());
}

TEST_F(NotifierHost, ExitWhileACheckWaitsOnAServerThatNeverAnswers) {
    testnet::TrickleServer hung(1000ms);
    if (!hung.start()) GTEST_SKIP() << "no loopback server in this build";
    const std::wstring urls[3] = {hung.url("/a.html"), hung.url("/b.html"), hung.url("/c.html")};
    three_plugins(urls);
    store_global(1, 0);
    farhost::Plugin* plugin = start(0);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(host().idle_until([&] { return hung.answered() > 0; }, 60s));

    const auto before = std::chrono::steady_clock::now();
    host().unload_plugin(plugin);  // ExitFARW
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    std::printf("ExitFARW with a check waiting on a hung server: %lld ms\n", static_cast<long long>(took.count()));
    // The request was aborted: the thread ended on its own, well before the 3 s after
    // which Windows would end it by force.
    EXPECT_LT(took, 3000ms);
    EXPECT_FALSE(notifier_event_held());
    EXPECT_EQ(hung.answered(), 1);
}

// A second host process of the same user while this one's notifier runs starts none;
// once this one has stopped, the next one does.
TEST_F(NotifierHost, OneNotifierPerUser) {
#ifdef _WIN32
    GTEST_SKIP() << "the second host process is started by the POSIX build's tests";
#else
    store_global(1, 0);
    const std::string second_profile = platform::to_native_path(host_->folder()).string() + "/second";
    const std::string command = "TARVINE_NOTIFIER_DELAY_MS=0 '" + std::string(TARVINE_HOST_PATH) + "' --idle 3000 --profile '" +
                                second_profile + "' '" + platform::to_native_path(testing_paths::tarvine_module()).string() +
                                "' 2>&1";
    auto second_host = [&] {
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return output;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
        return output;
    };

    farhost::Plugin* plugin = start(600000);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(notifier_event_held());
    EXPECT_NE(second_host().find("synchro events: 0"), std::string::npos);
    host().unload_plugin(plugin);
    // Without a notifier here the second process's own asks for the inventory.
    EXPECT_NE(second_host().find("synchro events: 1"), std::string::npos);
#endif
}

#ifdef _WIN32
// ---- The Windows shell's side, under Wine ------------------------------------------------------

// The notification-area icon compiled into the module: one icon group "IDI_TRAY" with
// one 16 x 16 image of 24 bits per pixel, found by ExtractIconW as the balloon finds it.
TEST(TrayIcon, TheModuleHoldsOneSixteenPixelIconThatExtractIconFinds) {
    const std::wstring module = testing_paths::tarvine_module();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ExtractIconW(GetModuleHandleW(nullptr), module.c_str(), UINT(-1))), 1u)
        << "icons in the module";
    HICON icon = ExtractIconW(GetModuleHandleW(nullptr), module.c_str(), 0);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon, reinterpret_cast<HICON>(1));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    ASSERT_TRUE(GetObjectW(info.hbmColor, sizeof colour, &colour));
    // ExtractIconW hands out the large icon size, scaled from the one image.
    EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(colour.bmHeight, GetSystemMetrics(SM_CYICON));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);

    HMODULE image = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    std::vector<std::wstring> groups;
    EnumResourceNamesW(
        image, RT_GROUP_ICON,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(IS_INTRESOURCE(name) ? L"#" : name);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&groups));
    EXPECT_EQ(groups, std::vector<std::wstring>{L"IDI_TRAY"});

    // The group: GRPICONDIR (reserved, type 1, count) and one 14-byte entry.
    HRSRC group = FindResourceW(image, L"IDI_TRAY", RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(SizeofResource(image, group), 6u + 14u);
    const auto* g = static_cast<const unsigned char*>(LockResource(LoadResource(image, group)));
    ASSERT_NE(g, nullptr);
    auto u16 = [](const unsigned char* p) { return unsigned(p[0] | p[1] << 8); };
    EXPECT_EQ(u16(g + 2), 1u) << "an icon group";
    EXPECT_EQ(u16(g + 4), 1u) << "one image";
    EXPECT_EQ(g[6], 16) << "width";
    EXPECT_EQ(g[7], 16) << "height";
    EXPECT_EQ(g[8], 0) << "no palette";
    EXPECT_EQ(u16(g + 10), 1u) << "planes";
    EXPECT_EQ(u16(g + 12), 24u) << "bits per pixel";

    // The image it names: a DIB of 16 x (16 + 16 mask rows) at 24 bits per pixel.
    HRSRC image_resource = FindResourceW(image, MAKEINTRESOURCEW(u16(g + 18)), RT_ICON);
    ASSERT_NE(image_resource, nullptr);
    ASSERT_GE(SizeofResource(image, image_resource), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, LockResource(LoadResource(image, image_resource)), sizeof header);
    EXPECT_EQ(header.biWidth, 16);
    EXPECT_EQ(header.biHeight, 32);
    EXPECT_EQ(header.biBitCount, 24);
    FreeLibrary(image);
}

// The balloon's calls as the shell receives them: every check failing shows nothing;
// three updates show one balloon with the count, which is taken down when its time is up.
TEST_F(NotifierHost, TheBalloonReachesTheShellOnlyWithUpdates) {
    testnotifier::TrayRecorder tray;
    PageServer pages;
    ASSERT_TRUE(tray.ready());
    ASSERT_TRUE(pages.start());
    const std::wstring urls[3] = {pages.url("/a.html"), pages.url("/b.html"), pages.url("/c.html")};
    three_plugins(urls);
    store_global(0, 0);

    ASSERT_NE(start(0), nullptr);  // every page missing
    ASSERT_TRUE(host().idle_until([&] { return pages.targets().size() == 3; }, 60s));
    ASSERT_TRUE(wait_until_notifier_ended(30s));
    EXPECT_TRUE(tray.calls().empty());
    host().unload_plugin(host().plugins().find(tarvine::plugin_guid));

    pages.set_page("/a.html", "<a href='v9.1.zip'>");
    pages.set_page("/b.html", "<a href='v9.2.zip'>");
    pages.set_page("/c.html", "<a href='v9.3.zip'>");
    const auto before = std::chrono::steady_clock::now();
    ASSERT_NE(start(0), nullptr);
    ASSERT_TRUE(host().idle_until([&] { return !tray.calls().empty(); }, 60s));
    ASSERT_TRUE(wait_until_notifier_ended(30s)) << "the balloon's time is up after 5 s";
    const auto shown_for = std::chrono::steady_clock::now() - before;
    const std::vector<testnotifier::TrayCall> calls = tray.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, std::uintptr_t{NIM_ADD});
    EXPECT_TRUE(calls[0].holds(L"Far Tarvine"));
    EXPECT_TRUE(calls[0].holds(L"Updates available: 3"));
    // Wine hands the shell its own fixed layout: the time-out at byte 792, the balloon's
    // flags at 924 and, after the 960-byte head, the icon's pixels.
    if (calls[0].data.size() > 960) {
        std::uint32_t timeout = 0, flags = 0;
        std::memcpy(&timeout, &calls[0].data[792], 4);
        std::memcpy(&flags, &calls[0].data[924], 4);
        EXPECT_EQ(timeout, 5000u);
        EXPECT_EQ(flags, std::uint32_t{NIIF_INFO | NIIF_LARGE_ICON});
    }
    EXPECT_EQ(calls[1].command, std::uintptr_t{NIM_DELETE});
    EXPECT_EQ(calls[1].owner, calls[0].owner);
    EXPECT_GE(shown_for, 5s);
    EXPECT_EQ(pages.targets().size(), 6u);
    EXPECT_EQ(synchro_requests(), 2);
}

// ExitFARW while a check waits on a server that takes the request and never answers:
// the host gets control back within about 3 s and the stop event is released. On
// Windows closing the request handle ends the blocking call and the thread ends on its
// own; Wine 8's WinHTTP does not end a blocking synchronous call when its handle is
// closed from another thread, so there the last-resort termination at 3 s ends it. The
// figure printed tells which it was.
TEST_F(NotifierHost, ExitWhileACheckWaitsOnAServerThatNeverAnswersUnderWine) {
    PageServer silent(true);
    ASSERT_TRUE(silent.start());
    const std::wstring urls[3] = {silent.url("/a.html"), silent.url("/b.html"), silent.url("/c.html")};
    three_plugins(urls);
    store_global(1, 0);
    farhost::Plugin* plugin = start(0);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(host().idle_until([&] { return !silent.targets().empty(); }, 60s));
    host().idle(300ms);  // well inside the blocking receive

    const auto before = std::chrono::steady_clock::now();
    host().unload_plugin(plugin);  // ExitFARW
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    std::printf("ExitFARW with a check waiting on a silent server: %lld ms (%s)\n", static_cast<long long>(took.count()),
                took < 3000ms ? "the thread ended on its own" : "the thread was terminated");
    EXPECT_LT(took, 4000ms);
    EXPECT_FALSE(notifier_event_held());
    EXPECT_EQ(silent.targets().size(), 1u);
}
#endif

}  // namespace
