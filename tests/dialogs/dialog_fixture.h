// The update dialog and the entry dialogs run in the stand-in host by the code linked
// into the test program, over an inventory the test makes, with a scripted user.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scripted_frontend.h"
#include "shell/host_api.h"
#include "support/core_in_host.h"
#include "ui/list_lines.h"
#include "ui/update_dialog.h"
#include "ui/update_ui.h"

namespace dialog_tests {

inline GUID plugin_number(std::uint32_t n) {
    return {0xD1A10000u + n, 0x1111, 0x2222, {3, 3, 3, 3, 3, 3, 3, static_cast<std::uint8_t>(n & 0xFF)}};
}

// The uid the catalogue service knows plugin_number(n) by.
inline std::string uid_number(std::uint32_t n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-1111-2222-0303-0303030303%02X", 0xD1A10000u + n, n & 0xFF);
    return text;
}

class DialogTest : public testing::Test {
protected:
    // The host with a console of `rows` rows (80 columns) in `language`.
    void start_host(std::intptr_t rows = 25, const std::wstring& language = L"English") {
        farhost::HostOptions options;
        options.console = {0, 0, 79, static_cast<std::int16_t>(rows - 1)};
        options.language = language;
        core.reset();  // one host at a time
        core = std::make_unique<testing_host::CoreInHost>("dialogs", &user, options);
    }

    // Entries are handed out by reference: the list never moves them.
    void SetUp() override {
        inventory.reserve(64);
        start_host();
    }

    tarvine::PluginEntry& host_entry() {
        tarvine::PluginEntry& entry = inventory.emplace_back(tarvine::zero_guid);
        entry.title = L"Far Manager";
        entry.installed_version = {3, 0, 0, 6000};
        entry.home_page_url = L"https://www.farmanager.com";
        entry.changelog_url = L"https://www.farmanager.com/changelog";
        return entry;
    }

    tarvine::PluginEntry& plugin(std::uint32_t n, const std::wstring& title) {
        tarvine::PluginEntry& entry = inventory.emplace_back(plugin_number(n));
        entry.title = title;
        entry.installed_version = {1, static_cast<std::int64_t>(n), 0, 0};
        return entry;
    }

    // Runs the update dialog as OpenW does, with the steps already queued; checks that
    // the user's steps all fitted.
    void run_dialog() {
        tarvine::run_update_dialog(ui);
        EXPECT_TRUE(user.misfits().empty());
        EXPECT_EQ(user.steps_left(), 0u);
    }

    const wchar_t* msg(int id) { return tarvine::get_msg(id); }

    farhost::ScriptedFrontend user;
    std::unique_ptr<testing_host::CoreInHost> core;
    tarvine::PluginInventory inventory;
    tarvine::update_ui ui{inventory};
};

inline std::vector<std::wstring> list_texts(const farhost::UserView& view) {
    std::vector<std::wstring> texts;
    for (const auto& line : view.item(tarvine::update_dialog_item::list).lines) texts.push_back(line.text);
    return texts;
}

inline std::vector<bool> marks(const farhost::UserView& view) {
    std::vector<bool> marked;
    for (const auto& line : view.item(tarvine::update_dialog_item::list).lines)
        marked.push_back((line.flags & far::LIF_CHECKED) != 0);
    return marked;
}

// Rows of the screen that hold `text`.
inline int rows_with(const farhost::Screen& screen, const std::wstring& text) {
    int n = 0;
    for (const std::wstring& row : screen.lines())
        if (row.find(text) != std::wstring::npos) ++n;
    return n;
}

}  // namespace dialog_tests
