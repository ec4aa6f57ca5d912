// The stand-in host loads the real plug-in module and the sample plug-ins the way the
// host does, and answers the plug-in services over them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/native_path.h"
#include "shell/plugin_identity.h"
#include "stand_in_host.h"
#include "support/test_paths.h"

namespace {

using namespace farhost;

// Answers every message box with -1, as if no button were chosen.
class NoUser final : public Frontend {
public:
    std::intptr_t show_message(const HostMessage&) override { return -1; }
};

class PluginLoading : public ::testing::Test {
protected:
    NoUser user;
    StandInHost host{user};
};

TEST_F(PluginLoading, TarvineIdentifiesItselfAndTakesTheStartupInformation) {
    Plugin* plugin = host.load_plugin(testing_paths::tarvine_module());
    // On failure the load error is shown, narrowed to a std::string character by character for the
    // gtest message.
    ASSERT_NE(plugin, nullptr) << std::string(host.load_error().begin(), host.load_error().end());

    const far::GlobalInfo& info = plugin->global_info;
    EXPECT_EQ(info.StructSize, 88u);
    EXPECT_EQ(plugin->title, L"Tarvine");
    EXPECT_EQ(plugin->description, L"Autoupdate for Far and plug-ins");
    EXPECT_FALSE(plugin->author.empty());
    EXPECT_TRUE(info.Guid == tarvine::plugin_guid);
    EXPECT_EQ(info.MinFarVersion.Major, 3u);
    EXPECT_EQ(info.MinFarVersion.Minor, 0u);
    EXPECT_EQ(info.MinFarVersion.Build, 3258u);
    EXPECT_EQ(info.Version.Major, 3u);
    EXPECT_EQ(info.Version.Minor, 18u);
    EXPECT_EQ(info.Version.Revision, 0u);
    EXPECT_EQ(info.Version.Build, 3258u);
    EXPECT_EQ(info.Version.Stage, far::VS_RELEASE);

    // Start-up went through: the menu entries use message 0 of the language file,
    // fetched through the copied service table.
    ASSERT_NE(plugin->set_startup_info, nullptr);
    const far::PluginInfo& menu = plugin->plugin_info;
    EXPECT_NE(menu.Flags & far::PF_PRELOAD, 0u);
    ASSERT_EQ(menu.PluginMenu.Count, 1u);
    ASSERT_EQ(menu.PluginConfig.Count, 1u);
    EXPECT_STREQ(menu.PluginMenu.Strings[0], L"Tarvine");
    // Both sides are pointers, so this checks that the menu and configuration entries share one
    // string, not merely equal text.
    EXPECT_EQ(menu.PluginMenu.Strings[0], menu.PluginConfig.Strings[0]);
    EXPECT_TRUE(*menu.PluginMenu.Guids == tarvine::plugin_guid);
    EXPECT_EQ(menu.DiskMenu.Count, 0u);
}

TEST_F(PluginLoading, EntryPointsNotYetBuiltDoNothing) {
    Plugin* plugin = host.load_plugin(testing_paths::tarvine_module());
    ASSERT_NE(plugin, nullptr);
    // Opening and configuring return empty results and show no message box.
    EXPECT_EQ(host.open_plugin(*plugin), nullptr);
    EXPECT_EQ(host.configure_plugin(*plugin), 0);
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(PluginLoading, AModuleThatIsNotAPluginIsRefused) {
    // A path with no module gives nullptr and a non-empty error text.
    EXPECT_EQ(host.load_plugin(L"/nonexistent/None.so"), nullptr);
    EXPECT_FALSE(host.load_error().empty());
}

// The plug-in services as a plug-in sees them.
TEST_F(PluginLoading, PluginsControlListsFindsUnloadsAndReloads) {
    Plugin* alpha = host.load_plugin(testing_paths::test_plugin("sample_alpha"));
    Plugin* zeta = host.load_plugin(testing_paths::test_plugin("sample_zeta"));
    ASSERT_TRUE(alpha && zeta);

    // With no buffer the call returns the count; the second call fills a buffer of that count in
    // load order, so handles[1] is zeta.
    const std::intptr_t count = host.plugins_control(nullptr, far::PCTL_GETPLUGINS, 0, nullptr);
    ASSERT_EQ(count, 2);
    std::vector<HANDLE> handles(2);
    ASSERT_EQ(host.plugins_control(nullptr, far::PCTL_GETPLUGINS, 2, handles.data()), 2);

    // Size first, then the information into a buffer of that size.
    const std::intptr_t size = host.plugins_control(handles[1], far::PCTL_GETPLUGININFORMATION, 0, nullptr);
    ASSERT_GT(size, 40);
    // Whole max_align_t elements keep the structure aligned; dividing and adding one rounds up,
    // e.g. a size of 100 with a 16-byte max_align_t gives 7 elements, 112 bytes.
    std::vector<std::max_align_t> buffer(static_cast<std::size_t>(size) / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<far::FarGetPluginInformation*>(buffer.data());
    // StructSize is filled in before the call; on success the call returns the size it was given.
    info->StructSize = sizeof(far::FarGetPluginInformation);
    ASSERT_EQ(host.plugins_control(handles[1], far::PCTL_GETPLUGININFORMATION, size, info), size);
    EXPECT_EQ(std::wstring(info->ModuleName), testing_paths::test_plugin("sample_zeta"));
    EXPECT_STREQ(info->GInfo->Title, L"zeta");
    EXPECT_EQ(info->GInfo->Version.Major, 2u);
    EXPECT_EQ(info->GInfo->Version.Build, 600u);
    EXPECT_NE(info->Flags & far::FPF_LOADED, 0u);

    GUID zeta_guid = zeta->global_info.Guid;
    // A plug-in's handle is its Plugin record's address, as this comparison shows; a GUID no
    // plug-in has gives 0.
    EXPECT_EQ(host.plugins_control(nullptr, far::PCTL_FINDPLUGIN, far::PFM_GUID, &zeta_guid),
              reinterpret_cast<std::intptr_t>(zeta));
    GUID unknown{};
    EXPECT_EQ(host.plugins_control(nullptr, far::PCTL_FINDPLUGIN, far::PFM_GUID, &unknown), 0);

    // Unloading keeps the Plugin record, so the same pointer can be checked afterwards and is
    // returned again by the forced load from its path.
    EXPECT_NE(host.plugins_control(zeta, far::PCTL_UNLOADPLUGIN, 0, nullptr), 0);
    EXPECT_FALSE(zeta->loaded);
    const std::wstring path = testing_paths::test_plugin("sample_zeta");
    const std::intptr_t again =
        host.plugins_control(nullptr, far::PCTL_FORCEDLOADPLUGIN, far::PLT_PATH, const_cast<wchar_t*>(path.c_str()));
    EXPECT_EQ(again, reinterpret_cast<std::intptr_t>(zeta));
    EXPECT_TRUE(zeta->loaded);
}

// The host loads a module only once per GUID: a second one is let go after
// GetGlobalInfoW, without its start-up. A module unloaded and replaced on disk loads
// again from its path in its new version.
TEST_F(PluginLoading, ForcedLoadRefusesAKnownGuidAndReloadsAReplacedModule) {
    const std::wstring v1 = testing_paths::test_plugin("sample_update_v1");
    const std::wstring v2 = testing_paths::test_plugin("sample_update_v2");
    // The module is copied into a temporary folder under v1's file name, so the installed path
    // stays the same when v2 is copied over it later.
    const auto folder = std::filesystem::path(platform::to_native_path(testing_paths::make_temp_folder("reload")));
    const auto installed = folder / std::filesystem::path(platform::to_native_path(v1)).filename();
    std::filesystem::copy_file(platform::to_native_path(v1), installed);
    const std::wstring path = platform::from_native_path(installed);

    Plugin* plugin = host.load_plugin(path);
    ASSERT_NE(plugin, nullptr) << host.load_error();
    // v2 loaded from its own path has the GUID already known, so it is refused with 0, the count
    // stays 1 and the loaded plug-in keeps version 1.
    EXPECT_EQ(host.plugins_control(nullptr, far::PCTL_FORCEDLOADPLUGIN, far::PLT_PATH, const_cast<wchar_t*>(v2.c_str())),
              0);
    EXPECT_EQ(host.plugins_control(nullptr, far::PCTL_GETPLUGINS, 0, nullptr), 1);
    EXPECT_TRUE(plugin->loaded);
    EXPECT_EQ(plugin->global_info.Version.Major, 1u);

    // The plug-in is unloaded before its file is overwritten; the forced load from the same path
    // then fills the same record with version 2.
    EXPECT_NE(host.plugins_control(plugin, far::PCTL_UNLOADPLUGIN, 0, nullptr), 0);
    std::filesystem::copy_file(platform::to_native_path(v2), installed, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(host.plugins_control(nullptr, far::PCTL_FORCEDLOADPLUGIN, far::PLT_PATH, const_cast<wchar_t*>(path.c_str())),
              reinterpret_cast<std::intptr_t>(plugin));
    EXPECT_TRUE(plugin->loaded);
    EXPECT_EQ(plugin->global_info.Version.Major, 2u);
    // Unloaded before the folder is removed; the error_code overload makes a failed removal not
    // throw.
    host.unload_plugin(plugin);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(PluginLoading, AdvControlAnswersVersionAndConsoleAndRecordsProgress) {
    far::VersionInfo version{};
    EXPECT_EQ(host.adv_control(nullptr, far::ACTL_GETFARMANAGERVERSION, 0, &version), 1);
    EXPECT_EQ(version.Major, 3u);
    SMALL_RECT rect{};
    EXPECT_EQ(host.adv_control(nullptr, far::ACTL_GETFARRECT, 0, &rect), 1);
    // Top and Bottom are inclusive, so a 25-row console gives Bottom - Top + 1 = 25.
    EXPECT_EQ(rect.Bottom - rect.Top + 1, 25);

    host.adv_control(nullptr, far::ACTL_SETPROGRESSSTATE, far::TBPS_INDETERMINATE, nullptr);
    // Fields in order: StructSize, completed 3, total 8.
    far::ProgressValue value{sizeof value, 3, 8};
    host.adv_control(nullptr, far::ACTL_SETPROGRESSVALUE, 0, &value);
    // Only the state and the value are recorded as progress; the quit request is kept apart, so
    // two entries follow.
    host.adv_control(nullptr, far::ACTL_QUIT, 0, nullptr);
    const auto progress = host.progress();
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0].state, far::TBPS_INDETERMINATE);
    EXPECT_EQ(progress[1].completed, 3u);
    EXPECT_EQ(progress[1].total, 8u);
    EXPECT_TRUE(host.quit_requested());
}

TEST_F(PluginLoading, MessageBoxesAreReadAsTheHostReadsThem) {
    const wchar_t* items[] = {L"Title", L"line one", L"line two", L"Yes", L"No"};
    // The last two of five items are buttons, as the final argument says; the first is the title
    // and the rest are lines.
    host.message(nullptr, nullptr, far::FMSG_WARNING, items, 5, 2);
    const wchar_t* all_in_one = L"Progress\nworking 50%";
    // With FMSG_ALLINONE the item pointer is one string and the count 0; it splits at the newline,
    // the first part being the title.
    host.message(nullptr, nullptr, far::FMSG_ALLINONE, reinterpret_cast<const wchar_t* const*>(all_in_one), 0, 0);
    const wchar_t* ok_items[] = {L"Tarvine", L"failed"};
    // MB_OK with no button items is recorded with an OK button.
    host.message(nullptr, nullptr, far::FMSG_WARNING | far::FMSG_MB_OK, ok_items, 2, 0);

    const auto boxes = host.messages();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].title, L"Title");
    EXPECT_EQ(boxes[0].lines, (std::vector<std::wstring>{L"line one", L"line two"}));
    EXPECT_EQ(boxes[0].buttons, (std::vector<std::wstring>{L"Yes", L"No"}));
    EXPECT_TRUE(boxes[0].warning());
    EXPECT_EQ(boxes[1].title, L"Progress");
    EXPECT_EQ(boxes[1].lines, (std::vector<std::wstring>{L"working 50%"}));
    EXPECT_TRUE(boxes[1].buttons.empty());
    EXPECT_EQ(boxes[2].buttons, (std::vector<std::wstring>{L"OK"}));
    EXPECT_EQ(boxes[2].lines, (std::vector<std::wstring>{L"failed"}));
}

}  // namespace
