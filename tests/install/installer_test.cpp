// Installing one update over real parts: the stand-in host with the Tarvine module
// loaded unloads and reloads a real test plug-in ("Updatable", version 1 installed,
// version 2 in the archives that make_install_archives.sh packs at build time), the
// loopback web server serves the archives (not under Wine: those tests skip), the
// 7-Zip library unpacks them, and a scripted user answers the Retry / Cancel box.
#include "install/installer.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cwctype>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "install/work_folder.h"
#include "inventory/build_inventory.h"
#include "net/http_client.h"
#include "install_test_files.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/sha256.h"
#include "scripted_frontend.h"
#include "shell/error_text.h"
#include "shell/host_api.h"
#include "shell/plugin_identity.h"
#include "support/core_in_host.h"
#include "support/net/web_server.h"
#include "support/test_paths.h"

namespace tarvine {
namespace {

using install_test::exists;
using install_test::join;
using install_test::read_file;
using install_test::write_file;
namespace fs = std::filesystem;

constexpr GUID updatable_guid = {0x5EED0001, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
const std::wstring module_name = platform::from_native_path(fs::path(UPDATABLE_MODULE));

bool windows_paths() { return platform::path_separator() == L'\\'; }

// `relative` with '/' between its names, under `folder`.
std::wstring under(const std::wstring& folder, std::wstring relative) {
    for (wchar_t& c : relative)
        if (c == L'/') c = platform::path_separator();
    return join(folder, relative);
}

// What a folder holds: each path below it with its bytes (a folder: "<folder>") and
// whether it is read-only.
using Snapshot = std::map<std::wstring, std::pair<std::string, bool>>;

Snapshot snapshot(const std::wstring& folder) {
    Snapshot result;
    for (const auto& item : fs::recursive_directory_iterator(install_test::native(folder))) {
        const std::wstring path = platform::from_native_path(item.path());
        const std::wstring relative = path.substr(folder.size());
        const std::uint32_t attributes = platform::file_attributes(path);
        const bool read_only = !item.is_directory() && (attributes & platform::file_attribute_readonly) != 0;
        result[relative] = {item.is_directory() ? std::string("<folder>") : read_file(path), read_only};
    }
    return result;
}

class InstallerTest : public ::testing::Test {
protected:
    InstallerTest() : core_("installer", &user_), entry_(updatable_guid) {}

    void SetUp() override {
        installed_ = install_test::with_separator(under(core_.folder(), L"plugins/Updatable"));
        module_path_ = installed_ + module_name;
        fs::create_directories(install_test::native(installed_));
        fs::copy_file(install_test::native(testing_paths::test_plugin("sample_update_v1")),
                      install_test::native(module_path_));
        write_file(installed_ + L"readme.txt", "version 1\n");
        write_file(under(installed_, L"docs/notes.txt"), "old notes\n");
        write_file(installed_ + L"settings.ini", "kept\n");
        ASSERT_NE(core_.host().load_plugin(module_path_), nullptr) << core_.host().load_error();
        ASSERT_EQ(host_version(), 1);

        // Test processes run side by side: each entry gets a work folder of its own.
        entry_.title = platform::from_native_path(fs::path(testing_host::unique_tag("Updatable")));
        entry_.module_path = module_path_;
        entry_.installed_version = {1, 4, 5, 600};
    }

    void TearDown() override {
        make_writable(installed_);
        std::wstring ignored;
        const std::wstring work = work_folder_path(entry_.title, ignored);
        if (!work.empty()) {
            make_writable(work);
            install_test::remove_all(work);
        }
    }

    static void make_writable(const std::wstring& folder) {
        std::error_code error;
        for (const auto& item : fs::recursive_directory_iterator(install_test::native(folder), error))
            platform::set_file_attributes(platform::from_native_path(item.path()), 0x80);
    }

    // The major version the host reports for the plug-in now, or 0 when it is not loaded.
    int host_version() {
        const farhost::Plugin* plugin = core_.host().plugins().find(updatable_guid);
        return plugin && plugin->loaded ? static_cast<int>(plugin->global_info.Version.Major) : 0;
    }

    int host_calls(far::FAR_PLUGINS_CONTROL_COMMANDS command) {
        int count = 0;
        for (const auto& call : core_.host().calls())
            if (call.service == "PluginsControl" && call.command == command) ++count;
        return count;
    }

    // An update served by the loopback server, as the last check found it.
    bool serve(const std::string& archive) {
        if (!server_.start()) return false;
        entry_.custom_version = {2, 4, 5, 600};
        entry_.custom_url = archive_url(archive);
        return true;
    }
    std::wstring archive_url(const std::string& archive) {
        return server_.url("/file?path=" + (fs::path(INSTALL_ARCHIVES_DIR) / archive).string());
    }

    // The SHA-256 of one of the served archives.
    static platform::Sha256Digest archive_digest(const std::string& archive) {
        const std::string bytes = read_file(platform::from_native_path(fs::path(INSTALL_ARCHIVES_DIR) / archive));
        platform::Sha256Digest digest{};
        EXPECT_FALSE(bytes.empty()) << archive;
        EXPECT_TRUE(platform::sha256(bytes.data(), bytes.size(), digest));
        return digest;
    }

    // A new source folder as an archive unpacks: version 2 of the module, and files.
    std::wstring new_source() {
        const std::wstring source = install_test::with_separator(under(core_.folder(), L"new source"));
        fs::create_directories(install_test::native(source));
        fs::copy_file(install_test::native(testing_paths::test_plugin("sample_update_v2")),
                      install_test::native(source + module_name));
        write_file(source + L"readme.txt", "version 2\n");
        write_file(under(source, L"docs/notes.txt"), "new notes\n");
        write_file(under(source, L"docs/added.txt"), "added\n");
        write_file(under(source, L"lang/en.txt"), "language\n");
        return source;
    }

    farhost::ScriptedFrontend user_;
    testing_host::CoreInHost core_;
    testnet::WebServer server_;
    PluginEntry entry_;
    std::wstring installed_;
    std::wstring module_path_;
};

#define SERVE_OR_SKIP(archive) \
    if (!serve(archive)) GTEST_SKIP() << "no loopback web server in this build"

// --- install_update through the web server ------------------------------------------

TEST_F(InstallerTest, InstallsTheNewVersionAndTheHostReportsIt) {
    SERVE_OR_SKIP("top.zip");
    Installer installer(entry_);
    ASSERT_TRUE(installer.install_update()) << installer.error_text;
    EXPECT_EQ(host_version(), 2);
    EXPECT_TRUE(entry_.loaded);
    EXPECT_EQ(read_file(installed_ + L"readme.txt"), "version 2\n");
    EXPECT_EQ(read_file(under(installed_, L"docs/notes.txt")), "new notes\n");
    EXPECT_EQ(read_file(installed_ + L"settings.ini"), "kept\n");
    EXPECT_EQ(host_calls(far::PCTL_UNLOADPLUGIN), 1);
    EXPECT_EQ(host_calls(far::PCTL_FORCEDLOADPLUGIN), 1);
    EXPECT_TRUE(user_.messages().empty());
}

TEST_F(InstallerTest, DownloadsTheAddressOfTheNewerVersion) {
    if (!server_.start()) GTEST_SKIP() << "no loopback web server in this build";
    const struct {
        PluginVersion official, custom;
        bool official_chosen;
    } cases[] = {
        {{1, 2, 0, 0}, {1, 3, 0, 0}, false},
        {{1, 3, 0, 0}, {1, 3, 0, 0}, false},
        {{2, 0, 0, 0}, {}, true},
        {{1, 0, 0, 7}, {1, 0, 0, 6}, true},
    };
    for (const auto& c : cases) {
        PluginEntry entry = entry_;
        entry.loaded = host_version() != 0;
        entry.official_version = c.official;
        entry.custom_version = c.custom;
        // The address not chosen answers 404, which would fail the installation.
        entry.official_url = c.official_chosen ? archive_url("top.zip") : server_.url("/status/404");
        entry.custom_url = c.official_chosen ? server_.url("/status/404") : archive_url("top.zip");
        Installer installer(entry);
        EXPECT_TRUE(installer.install_update()) << installer.error_text;
        EXPECT_EQ(host_version(), 2);
    }
    EXPECT_EQ(server_.count("/status/404"), 0);
}

TEST_F(InstallerTest, NothingToDownloadIsUpdateNotAvailable) {
    if (!server_.start()) GTEST_SKIP() << "no loopback web server in this build";
    PluginEntry none = entry_;
    PluginEntry no_address = entry_;
    no_address.custom_version = {2, 0, 0, 0};
    no_address.official_url = server_.url("/official");
    PluginEntry no_official_address = entry_;
    no_official_address.official_version = {3, 0, 0, 0};
    no_official_address.custom_version = {2, 0, 0, 0};
    no_official_address.custom_url = server_.url("/custom");
    for (PluginEntry* entry : {&none, &no_address, &no_official_address}) {
        Installer installer(*entry);
        EXPECT_FALSE(installer.install_update());
        EXPECT_EQ(installer.error_text, L"Update not available");
    }
    EXPECT_TRUE(server_.targets().empty());
    EXPECT_EQ(host_version(), 1);
}

TEST_F(InstallerTest, ModuleInASubfolderInstallsThatSubfolder) {
    SERVE_OR_SKIP("subfolder.7z");
    Installer installer(entry_);
    ASSERT_TRUE(installer.install_update()) << installer.error_text;
    EXPECT_EQ(host_version(), 2);
    EXPECT_EQ(read_file(installed_ + L"extra.txt"), "extra\n");
    EXPECT_EQ(read_file(under(installed_, L"lang/en.txt")), "language\n");
    EXPECT_FALSE(exists(installed_ + L"top.txt"));
    EXPECT_FALSE(exists(installed_ + L"plugin"));
}

TEST_F(InstallerTest, ModuleUnderADifferentlyCasedNameInstalls) {
    SERVE_OR_SKIP("cased.zip");
    Installer installer(entry_);
    ASSERT_TRUE(installer.install_update()) << installer.error_text;
    EXPECT_EQ(read_file(installed_ + L"readme.txt"), "version 2\n");
    EXPECT_TRUE(entry_.loaded);
    // POSIX names are case-sensitive: the new module lands beside the old one.
    std::wstring cased = module_name;
    for (wchar_t& c : cased) c = static_cast<wchar_t>(std::towupper(c));
    if (!windows_paths()) {
        EXPECT_TRUE(exists(installed_ + cased));
    }
}

TEST_F(InstallerTest, ArchiveWithoutTheModuleLeavesEverythingUntouched) {
    SERVE_OR_SKIP("no_module.zip");
    const Snapshot before = snapshot(installed_);
    Installer installer(entry_);
    EXPECT_FALSE(installer.install_update());
    EXPECT_EQ(installer.error_text, L"Unable to determine new source path");
    EXPECT_EQ(snapshot(installed_), before);
    EXPECT_EQ(host_version(), 1);
    EXPECT_TRUE(entry_.loaded);
    EXPECT_EQ(host_calls(far::PCTL_UNLOADPLUGIN), 0);
}

TEST_F(InstallerTest, DownloadFailureIsTheClientsTextAndLeavesTheWorkFolder) {
    SERVE_OR_SKIP("missing.zip");
    std::wstring ignored;
    const std::wstring marker = work_folder_path(entry_.title, ignored) + L"from before";
    write_file(marker, "kept");
    Installer installer(entry_);
    EXPECT_FALSE(installer.install_update());
    HttpClient client;
    std::vector<char> body;
    EXPECT_FALSE(client.fetch(entry_.custom_url, body));
    EXPECT_EQ(installer.error_text, client.error_text);
    EXPECT_EQ(host_version(), 1);
    EXPECT_EQ(read_file(marker), "kept");
}

// --- Archives pinned by their SHA-256 ----------------------------------------------

TEST_F(InstallerTest, MatchingPinInstalls) {
    SERVE_OR_SKIP("top.zip");
    entry_.archive_pin = ArchivePin{entry_.custom_version, archive_digest("top.zip")};
    Installer installer(entry_);
    ASSERT_TRUE(installer.install_update()) << installer.error_text;
    EXPECT_EQ(host_version(), 2);
    EXPECT_EQ(read_file(installed_ + L"readme.txt"), "version 2\n");
}

// The pin of the version install_update chose, official or custom, is checked before
// the work folder is touched: a stale file there stays and nothing is unpacked.
TEST_F(InstallerTest, MismatchingPinFailsAndTouchesNothing) {
    if (!server_.start()) GTEST_SKIP() << "no loopback web server in this build";
    std::wstring ignored;
    const std::wstring work = work_folder_path(entry_.title, ignored);
    const std::wstring marker = work + L"from before";
    const Snapshot before = snapshot(installed_);
    for (const bool official : {false, true}) {
        write_file(marker, "kept");
        PluginEntry entry = entry_;
        PluginVersion& version = official ? entry.official_version : entry.custom_version;
        version = {2, 4, 5, 600};
        (official ? entry.official_url : entry.custom_url) = archive_url("top.zip");
        platform::Sha256Digest wrong = archive_digest("top.zip");
        wrong[31] ^= 1;
        entry.archive_pin = ArchivePin{version, wrong};
        Installer installer(entry);
        EXPECT_FALSE(installer.install_update());
        EXPECT_EQ(installer.error_text, L"Checksum mismatch");
        EXPECT_EQ(snapshot(installed_), before);
        EXPECT_EQ(host_version(), 1);
        EXPECT_TRUE(entry.loaded);
        EXPECT_EQ(read_file(marker), "kept");
        EXPECT_FALSE(exists(work + L"unpacked"));
    }
    EXPECT_EQ(host_calls(far::PCTL_UNLOADPLUGIN), 0);
    EXPECT_TRUE(user_.messages().empty());
}

// A wrong hash for any version but the one installed is passed over: the version
// found by the other source, one newer, one older.
TEST_F(InstallerTest, PinForAnotherVersionIsIgnored) {
    SERVE_OR_SKIP("top.zip");
    entry_.official_version = {2, 4, 5, 599};
    platform::Sha256Digest wrong = archive_digest("top.zip");
    wrong[0] ^= 0x80;
    for (const PluginVersion& other : {PluginVersion{2, 4, 5, 599}, PluginVersion{2, 4, 5, 601}, PluginVersion{2}}) {
        PluginEntry entry = entry_;
        entry.loaded = host_version() != 0;
        entry.archive_pin = ArchivePin{other, wrong};
        Installer installer(entry);
        EXPECT_TRUE(installer.install_update()) << installer.error_text;
        EXPECT_EQ(host_version(), 2);
    }
}

// The pin as the catalogue file beside the module gives it: a malformed one counts as
// absent and the entry still installs; a well-formed wrong one stops the installation.
TEST_F(InstallerTest, PinFromTheCatalogueFile) {
    if (!server_.start()) GTEST_SKIP() << "no loopback web server in this build";
    std::string good_hex;
    for (const std::uint8_t byte : archive_digest("top.zip")) {
        static const char digits[] = "0123456789abcdef";
        good_hex += digits[byte >> 4];
        good_hex += digits[byte & 15];
    }
    std::string wrong_hex = good_hex;
    wrong_hex[10] = wrong_hex[10] == '0' ? '1' : '0';
    const struct {
        std::string element;
        bool pinned, installs;
    } cases[] = {
        {"<sha256 version=\"2.4.5.600\">" + wrong_hex + "</sha256>", true, false},
        {"<sha256 version=\"2.4.5.600\">" + good_hex.substr(1) + "</sha256>", false, true},
        {"<sha256 version=\"2.4.5.600\">" + wrong_hex.substr(0, 63) + "g</sha256>", false, true},
        {"<sha256 version=\"2.4.5.600\">" + wrong_hex + "0</sha256>", false, true},
        {"<sha256 version=\"2.4.x\">" + wrong_hex + "</sha256>", false, true},
        {"<sha256>" + wrong_hex + "</sha256>", false, true},
        {"<sha256 version=\"2.4.5.600\"></sha256>", false, true},
        {"<sha256 version=\"2.4.5.600\">" + good_hex + "</sha256>", true, true},
    };
    core_.attach(core_.module_in_test_folder());
    for (const auto& c : cases) {
        write_file(join(core_.folder(), L"Tarvine.xml"),
                   "<catalogue><pd><mod guid=\"{5EED0001-1234-5678-0102-030405060708}\">" + c.element +
                       "</mod></pd></catalogue>");
        const PluginInventory inventory = build_inventory();
        const PluginEntry* built = nullptr;
        for (const PluginEntry& e : inventory)
            if (e.guid == updatable_guid) built = &e;
        ASSERT_NE(built, nullptr) << c.element;
        EXPECT_TRUE(built->in_local_catalogue);
        EXPECT_EQ(built->archive_pin.has_value(), c.pinned) << c.element;

        PluginEntry entry = *built;
        entry.title = entry_.title;
        entry.loaded = host_version() != 0;
        entry.official_version = {};
        entry.custom_version = {2, 4, 5, 600};
        entry.custom_url = archive_url("top.zip");
        Installer installer(entry);
        EXPECT_EQ(installer.install_update(), c.installs) << c.element << "\n" << installer.error_text;
        if (!c.installs) {
            EXPECT_EQ(installer.error_text, L"Checksum mismatch");
            EXPECT_EQ(host_version(), 1);
        } else {
            EXPECT_EQ(host_version(), 2) << c.element;
        }
    }
}

// --- install_in_place from a folder (under Wine too) ----------------------------------

TEST_F(InstallerTest, CommandsRunInTheModulesFolderAroundTheCopy) {
    const std::wstring source = new_source();
    // Each command appends the readme it sees: the old one before the copy, the new
    // one after it.
    const std::wstring show = windows_paths() ? L"type readme.txt>>order.txt" : L"cat readme.txt >>order.txt";
    entry_.preinst_permit = entry_.postinst_permit = true;
    entry_.preinst_cmd = L"echo pre>>order.txt&& " + show;
    entry_.postinst_cmd = L"echo post>>order.txt&& " + show;
    Installer installer(entry_);
    ASSERT_TRUE(installer.install_in_place(installed_, source)) << installer.error_text;
    std::string order = read_file(installed_ + L"order.txt");
    std::erase(order, '\r');
    EXPECT_EQ(order, "pre\nversion 1\npost\nversion 2\n");
    EXPECT_EQ(host_version(), 2);
}

TEST_F(InstallerTest, RetryAndEscCopyAgainUntilTheCopyGoesThrough) {
    const std::wstring source = new_source();
    const std::wstring blocker = under(installed_, L"docs/added.txt");
    write_file(join(blocker, L"in the way"), "");  // a folder in the file's place
    user_.answer(0).then([&](const farhost::UserView&) { install_test::remove_all(blocker); }).answer(-1);

    Installer installer(entry_);
    ASSERT_TRUE(installer.install_in_place(installed_, source)) << installer.error_text;
    EXPECT_EQ(host_version(), 2);
    EXPECT_EQ(read_file(blocker), "added\n");
    EXPECT_EQ(read_file(installed_ + L"readme.txt"), "version 2\n");

    const auto boxes = user_.messages();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.box.flags, far::FMSG_WARNING | far::FMSG_ALLINONE | far::FMSG_MB_RETRYCANCEL);
        EXPECT_EQ(box.box.title, std::wstring(get_msg(0)));
        ASSERT_GE(box.box.lines.size(), 5u);
        EXPECT_EQ(box.box.lines[0], L"Error updating plug-in \"" + entry_.title + L"\"");
        EXPECT_EQ(box.box.lines[1], L"Unable to copy file from");
        EXPECT_EQ(box.box.lines[2], under(source, L"docs/added.txt"));
        EXPECT_EQ(box.box.lines[3], L"to");
        EXPECT_EQ(box.box.lines[4], blocker);
    }
}

// Installed files the copy cannot replace until they are let go, though they can be
// read (and so kept before the copy): on POSIX read-only files, on Windows files that
// another program holds open sharing them only for reading.
class Blockers {
public:
    Blockers() = default;
    ~Blockers() {
        while (!blocked_.empty()) unblock(blocked_.begin()->first);
    }
    Blockers(const Blockers&) = delete;
    Blockers& operator=(const Blockers&) = delete;

    bool block(const std::wstring& path) {
#ifdef _WIN32
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        blocked_[path] = file;
        return true;
#else
        blocked_[path] = nullptr;
        return platform::set_file_attributes(path, platform::file_attribute_readonly);
#endif
    }

    // Only its mode changes on POSIX, which the rollback puts back with the file.
    void unblock(const std::wstring& path) {
        const auto it = blocked_.find(path);
        if (it == blocked_.end()) return;
#ifdef _WIN32
        CloseHandle(it->second);
#else
        platform::set_file_attributes(path, 0x80);
#endif
        blocked_.erase(it);
    }

private:
    std::map<std::wstring, void*> blocked_;
};

// Cancel puts back every replaced file and removes every added one, then loads the old
// module again. Two files block the copy: the first one it meets is let go at the
// first box, so the retry surely replaces it (and more) before it stops at the second.
TEST_F(InstallerTest, CancelPutsTheInstalledFolderBackAndReloadsTheOldModule) {
    const std::wstring source = new_source();
    Blockers blockers;
#ifndef _WIN32
    // The read-only bits are part of what the rollback must put back.
    for (const wchar_t* name : {L"readme.txt", L"docs/notes.txt"})
        ASSERT_TRUE(platform::set_file_attributes(under(installed_, name), platform::file_attribute_readonly));
#endif
    const Snapshot before = snapshot(installed_);
    for (const wchar_t* name : {L"readme.txt", L"docs/notes.txt"}) ASSERT_TRUE(blockers.block(under(installed_, name)));
    bool changed_before_cancel = false;
    user_.then([&](const farhost::UserView& view) {
             ASSERT_GE(view.message->lines.size(), 5u);
             blockers.unblock(view.message->lines[4]);
         })
        .answer(0)
        .then([&](const farhost::UserView&) { changed_before_cancel = snapshot(installed_) != before; })
        .answer(1);

    Installer installer(entry_);
    EXPECT_FALSE(installer.install_in_place(installed_, source));
    EXPECT_EQ(installer.error_text.rfind(L"Unable to copy file from\n", 0), 0u) << installer.error_text;
    EXPECT_EQ(user_.messages().size(), 2u);
    EXPECT_TRUE(changed_before_cancel) << "the copy should have replaced a file before Cancel";
    EXPECT_EQ(snapshot(installed_), before);
    EXPECT_EQ(host_version(), 1);
    EXPECT_TRUE(entry_.loaded);
}

// A file another program holds without sharing cannot even be kept before the copy:
// the same box comes, and Retry once it is let go installs the whole update.
TEST_F(InstallerTest, FileHeldWithoutSharingAsksAndRetries) {
#ifndef _WIN32
    GTEST_SKIP() << "no file here that the copy cannot read";
#else
    const std::wstring source = new_source();
    const std::wstring held = under(installed_, L"docs/notes.txt");
    HANDLE file = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    user_.then([&](const farhost::UserView&) { CloseHandle(file); }).answer(0);

    Installer installer(entry_);
    EXPECT_TRUE(installer.install_in_place(installed_, source)) << installer.error_text;
    const auto boxes = user_.messages();
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_GE(boxes[0].box.lines.size(), 3u);
    EXPECT_EQ(boxes[0].box.lines[1], L"Unable to copy file from");
    EXPECT_EQ(boxes[0].box.lines[2], held);
    EXPECT_EQ(read_file(held), "new notes\n");
    EXPECT_EQ(host_version(), 2);
#endif
}

// Cancel while another program holds the module itself without sharing: it cannot be
// loaded again either, and the error says so.
TEST_F(InstallerTest, CancelWhileTheModuleIsHeldSaysThePlugInCouldNotBeReloaded) {
#ifndef _WIN32
    GTEST_SKIP() << "no file here that the host cannot load";
#else
    const std::wstring source = new_source();
    HANDLE file = CreateFileW(entry_.module_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    user_.answer(1);

    Installer installer(entry_);
    EXPECT_FALSE(installer.install_in_place(installed_, source));
    CloseHandle(file);
    EXPECT_EQ(installer.error_text.rfind(L"Unable to copy file from\n", 0), 0u) << installer.error_text;
    const std::wstring reload_failed = L"\nUnable to reload plug-in";
    ASSERT_GE(installer.error_text.size(), reload_failed.size());
    EXPECT_EQ(installer.error_text.substr(installer.error_text.size() - reload_failed.size()), reload_failed);
    EXPECT_FALSE(entry_.loaded);
#endif
}

TEST_F(InstallerTest, NotLoadedEntrySkipsTheUnloadAndEndsLoaded) {
    ASSERT_TRUE(core_.host().unload_plugin(core_.host().plugins().find(updatable_guid)));
    entry_.loaded = false;
    Installer installer(entry_);
    ASSERT_TRUE(installer.install_in_place(installed_, new_source())) << installer.error_text;
    EXPECT_EQ(host_calls(far::PCTL_UNLOADPLUGIN), 0);
    EXPECT_EQ(host_version(), 2);
    EXPECT_TRUE(entry_.loaded);
}

TEST_F(InstallerTest, LoadedSelfEntriesAreNeverUnloaded) {
    const std::wstring source = new_source();
    for (const GUID& guid : {zero_guid, plugin_guid}) {
        PluginEntry self(guid);
        self.title = entry_.title;
        self.module_path = module_path_;
        Installer installer(self);
        EXPECT_FALSE(installer.install_in_place(installed_, source));
        EXPECT_EQ(installer.error_text, L"Unable to unload Far/self plug-in");
    }
    EXPECT_EQ(host_calls(far::PCTL_UNLOADPLUGIN), 0);
    EXPECT_EQ(read_file(installed_ + L"readme.txt"), "version 1\n");
}

TEST_F(InstallerTest, ModuleTheHostDoesNotLoadFailsWithTheNewFilesInPlace) {
    const std::wstring source = install_test::with_separator(under(core_.folder(), L"new source"));
    write_file(source + L"readme.txt", "version 2\n");
    // Another module with the loaded plug-in's GUID: the host lets it go after
    // GetGlobalInfoW and returns no handle.
    entry_.module_path = installed_ + L"Other" + module_name;
    fs::copy_file(install_test::native(testing_paths::test_plugin("sample_update_v2")),
                  install_test::native(entry_.module_path));
    entry_.loaded = false;
    Installer installer(entry_);
    EXPECT_FALSE(installer.install_in_place(installed_, source));
    EXPECT_EQ(installer.error_text, L"Unable to reload plug-in");
    EXPECT_FALSE(entry_.loaded);
    EXPECT_EQ(read_file(installed_ + L"readme.txt"), "version 2\n");
    EXPECT_EQ(host_version(), 1);
}

}  // namespace
}  // namespace tarvine
