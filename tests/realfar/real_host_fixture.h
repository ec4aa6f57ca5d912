// What every test with the real host shares: the host unpacked under the build folder
// with its own Wine prefix, a plug-in folder laid out as a user installs Tarvine (with
// the test plug-in "Updatable" 1.x beside it), a fresh profile per test, and the
// session that drives the host.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "realfar/far_session.h"
#include "realfar/settings_db.h"

namespace realfar {

inline constexpr const char* tarvine_guid = "6A3E2F17-9C4B-4D8E-A1F5-3B7C2D9E0F41";
inline constexpr const char* updatable_guid = "5EED0001-1234-5678-0102-030405060708";
// The per-entry subkeys of the plug-in's settings: braced GUIDs.
inline constexpr const char* host_entry_key = "{00000000-0000-0000-0000-000000000000}";
inline constexpr const char* tarvine_entry_key = "{6A3E2F17-9C4B-4D8E-A1F5-3B7C2D9E0F41}";
inline constexpr const char* updatable_entry_key = "{5EED0001-1234-5678-0102-030405060708}";

class RealHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the host on the prepared folders; `environment` reaches the plug-in.
    // Fails the test (with the screen) when the host does not come up.
    void start_host(std::vector<std::pair<std::string, std::string>> environment = {},
                    std::vector<std::string> far_args = {});
    // Quits with F10 and checks for a clean exit without crash reports.
    void quit_host();

    // The plug-in's settings file in the profile; `create` makes it (before a start).
    std::unique_ptr<SettingsDb> settings(bool create = false) const;
    // Writes the local catalogue file beside Tarvine.dll.
    void write_local_catalogue(const std::string& xml) const;
    // The installed test plug-in's module.
    std::filesystem::path updatable_module() const { return plugins_ / "Updatable" / "Updatable.dll"; }
    // The newer test plug-in's module, and a zip holding it at the top as Updatable.dll.
    std::filesystem::path updatable_v2_module() const;
    std::string updatable_v2_zip() const;

    // Starts the Windows helper that holds `file` open until `release` exists, letting
    // others read it or not; true once it holds the file.
    enum class Sharing { none, read };
    bool hold_file(const std::filesystem::path& file, const std::filesystem::path& release, Sharing sharing);
    // Tells the helper to let go; true once it has closed the file.
    static bool let_go(const std::filesystem::path& release);

    // Installs the 7-Zip library as 7-Zip's own setup does (program folder and registry
    // value) instead of beside Far.exe; undone after the test.
    bool install_7zip_like_its_setup();

    // Types a key straight into the host's console (virtual-key code and character),
    // for keys a terminal cannot send through Wine, such as the keypad's '*'.
    bool console_key(int virtual_key, wchar_t character);

    // A screen line holding `text` (empty when none).
    static std::string line_with(const std::string& screen, const std::string& text);
    // A box (message, dialog, menu) drawn over the panels: a top-left corner below the
    // panels' own top line.
    static bool box_over_panels(const std::string& screen);

    std::filesystem::path run_dir_;
    std::filesystem::path plugins_;
    std::filesystem::path profile_;
    std::filesystem::path windows_build_;
    std::unique_ptr<FarSession> far_;

private:
    bool prepare_host(std::string& why);
    bool seven_zip_installed_ = false;
};

// Waits for `text` on the screen or fails the test with the session's diagnostics.
#define REALFAR_EXPECT_SCREEN(text, limit)                                                        \
    ASSERT_TRUE(far_->wait_for_text((text), std::chrono::seconds(limit)))                          \
        << "waiting for \"" << (text) << "\"\n"                                                    \
        << far_->diagnostics()

}  // namespace realfar
