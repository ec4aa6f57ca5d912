// The configuration dialog as the user meets it in the stand-in host: its layout, the
// proxy box enabling the proxy rows, what accepting and cancelling keep, and (through
// the real module's ConfigureW) what is written to the host's store.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "scripted_frontend.h"
#include "settings/configure_dialog.h"
#include "settings/global_settings.h"
#include "shell/plugin_identity.h"
#include "support/core_in_host.h"

namespace {

using farhost::ScriptedFrontend;
using farhost::SettingValue;
using farhost::UserView;
using tarvine::GlobalSettings;

// Indices into the dialog's 15 items as the tests address them; ok and cancel are the last two.
constexpr std::intptr_t period = 2, use_proxy = 4, ntlm = 5, server = 7, user_name = 9, password = 11, ok = 13,
                        cancel = 14;
// The seven names stored_global_keys looks for under the store's root key: none may exist after a
// cancelled dialog, and all seven after an accepted one.
const char* const global_keys[] = {"chkperiod", "last_chk", "use_proxy", "proxy_use_ntlm",
                                   "proxy_server", "proxy_user", "proxy_passw"};

// Walks items 5 to 11, the NTLM box through the password field, including the unnamed items
// between them. It returns false at the first item whose disabled flag equals `enabled`, meaning
// it disagrees; with enabled = true, a disabled item 7 gives false.
bool proxy_rows_enabled(const UserView& view, bool enabled) {
    for (std::intptr_t i = 5; i <= 11; ++i)
        if (view.item(i).disabled() == enabled) return false;
    return true;
}

// `user` is declared before `core`, so it is already constructed when `core` takes its address.
// `g` refers to the module's global settings, which configure_dialog reads and writes, so tests
// set its fields before the dialog is shown.
class ConfigureDialog : public ::testing::Test {
protected:
    ScriptedFrontend user;
    testing_host::CoreInHost core{"configure", &user};
    GlobalSettings& g = tarvine::global_settings();

    // Every value differs from what edit_everything produces: chkperiod 0 against 2, NTLM off
    // against toggled on, and old texts against new ones. last_chk 99 is never shown by the
    // dialog, so it must survive any exit.
    void set_non_defaults() {
        g.chkperiod = 0;
        g.last_chk = 99;
        g.use_proxy = true;
        g.proxy_use_ntlm = false;
        g.proxy_server = L"old.example:8080";
        g.proxy_user = L"old user";
        g.proxy_passw = L"old password";
    }

    // Changes every field the dialog shows.
    void edit_everything() {
        user.click_line(period, 2)
            .click(ntlm)
            .click(server).clear_field().type(L"new.example:3128")
            .click(user_name).clear_field().type(L"new user")
            .click(password).clear_field().type(L"new password");
    }

    // Each narrow name is widened character by character; a key counts if any value is stored
    // under it at the root.
    std::size_t stored_global_keys() {
        std::size_t n = 0;
        for (const char* key : global_keys)
            if (core.stored(L"", std::wstring(key, key + std::char_traits<char>::length(key)))) ++n;
        return n;
    }

    // The module is started again, so that it reads the store as at the host's start.
    farhost::Plugin& restart_module() {
        // Unloading first makes the new instance read the store afresh; throwing means callers
        // never get a reference to a module that failed to load.
        core.host().unload_plugin(&core.tarvine());
        farhost::Plugin* plugin = core.host().load_plugin(testing_paths::tarvine_module());
        if (!plugin) throw std::runtime_error("the module did not load again");
        return *plugin;
    }
};

TEST_F(ConfigureDialog, ShowsThePeriodAndProxyAsHeld) {
    set_non_defaults();
    g.chkperiod = 2;
    g.proxy_use_ntlm = true;
    user.then([&](const UserView& view) {
        const farhost::Dialog& d = *view.dialog;
        EXPECT_TRUE(d.id == tarvine::plugin_guid);
        EXPECT_TRUE(d.plugin == tarvine::plugin_guid);
        EXPECT_EQ(d.width, 64);
        EXPECT_EQ(d.height, 13);
        ASSERT_EQ(d.items.size(), 15u);
        EXPECT_EQ(d.title(), L"Tarvine");
        const std::wstring label = view.item(1).text;
        EXPECT_EQ(label, L"Check for updates:");
        // "Check for updates:" is 18 characters, so the list must start at column 24.
        EXPECT_EQ(view.item(period).x1, static_cast<std::intptr_t>(label.size()) + 6);
        ASSERT_EQ(view.item(period).lines.size(), 3u);
        EXPECT_EQ(view.item(period).lines[0].text, L"every day");
        EXPECT_EQ(view.item(period).lines[2].text, L"never");
        EXPECT_EQ(view.item(period).list_pos, 2);  // the third entry for a period of 2
        EXPECT_EQ(view.item(use_proxy).selected, 1);
        EXPECT_EQ(view.item(ntlm).selected, 1);
        EXPECT_EQ(view.item(server).text, L"old.example:8080");
        EXPECT_EQ(view.item(user_name).text, L"old user");
        EXPECT_EQ(view.item(password).type, far::DI_PSWEDIT);
        EXPECT_EQ(view.item(password).text, L"old password");
        EXPECT_EQ(d.focus, ok);
        EXPECT_TRUE(view.item(ok).has(far::DIF_DEFAULTBUTTON));
        // The password is never shown.
        EXPECT_EQ(view.screen().text().find(L"old password"), std::wstring::npos);
    });
    user.esc();
    EXPECT_FALSE(tarvine::configure_dialog());
    EXPECT_TRUE(user.misfits().empty());
}

TEST_F(ConfigureDialog, TheProxyBoxEnablesTheProxyRows) {
    set_non_defaults();
    g.use_proxy = false;
    // The click ticks the box; because the focus stays on it, the following Space clears it again.
    user.then([](const UserView& view) { EXPECT_TRUE(proxy_rows_enabled(view, false)); })
        .click(use_proxy)
        .then([](const UserView& view) {
            EXPECT_EQ(view.item(use_proxy).selected, 1);
            EXPECT_TRUE(proxy_rows_enabled(view, true));
        })
        .space()  // the focus is on the box now
        .then([](const UserView& view) {
            EXPECT_EQ(view.item(use_proxy).selected, 0);
            EXPECT_TRUE(proxy_rows_enabled(view, false));
            // The user sees them greyed.
            EXPECT_NE(view.screen().text().find(L"[·]·NTLM"), std::wstring::npos) << view.screen().text();
        })
        .esc();
    tarvine::configure_dialog();

    // A second dialog, this time with the box ticked on entry, so the rows must be enabled from
    // the start.
    g.use_proxy = true;
    user.then([](const UserView& view) { EXPECT_TRUE(proxy_rows_enabled(view, true)); }).esc();
    tarvine::configure_dialog();
    EXPECT_EQ(user.steps_left(), 0u);
    EXPECT_TRUE(user.misfits().empty());
}

TEST_F(ConfigureDialog, EscAndCancelChangeNothingAndWriteNothing) {
    farhost::Plugin& module = core.tarvine();
    // The last way queues no exit at all, so the script runs out while the dialog is open, and
    // that too must count as cancelling.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Esc", [&] { user.esc(); }},
        {"the cancel button", [&] { user.click(cancel); }},
        // From the first item (the period list) back round to the last (Cancel).
        {"Enter on the cancel button", [&] { user.click_line(period, 0).shift_tab().enter(); }},
        {"the user goes away", [] {}},
    };
    for (const auto& [what, leave] : ways) {
        SCOPED_TRACE(what);
        set_non_defaults();
        // A whole copy, compared field by field once the dialog is gone.
        const GlobalSettings before = g;
        edit_everything();
        // Clicking the box flips use_proxy from true to false, so the proxy setting is edited too.
        user.click(use_proxy);
        leave();
        EXPECT_FALSE(tarvine::configure_dialog());
        EXPECT_EQ(g.chkperiod, before.chkperiod);
        EXPECT_EQ(g.use_proxy, before.use_proxy);
        EXPECT_EQ(g.proxy_use_ntlm, before.proxy_use_ntlm);
        EXPECT_EQ(g.proxy_server, before.proxy_server);
        EXPECT_EQ(g.proxy_user, before.proxy_user);
        EXPECT_EQ(g.proxy_passw, before.proxy_passw);

        // The same through the module's ConfigureW: nothing reaches the store.
        edit_everything();
        leave();
        EXPECT_EQ(core.host().configure_plugin(module), 0);
        EXPECT_EQ(stored_global_keys(), 0u);
        EXPECT_EQ(user.steps_left(), 0u);
    }
}

TEST_F(ConfigureDialog, AnyOtherExitAccepts) {
    // Builds an exit that sends DM_CLOSE with the given code straight to the shown dialog's
    // handle. Codes 0, 7 and 12 are neither OK nor Cancel, yet each must accept.
    auto close_with = [&](std::intptr_t code) {
        return [this, code] {
            user.then([this, code](const UserView& view) {
                core.host().dialogs().send_message(view.dialog->handle, far::DM_CLOSE, code, nullptr);
            });
        };
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"the OK button", [&] { user.click(ok); }},
        {"Enter in an edit field", [&] { user.click(server).enter(); }},
        {"closed as item 0", close_with(0)},
        {"closed as item 7", close_with(server)},
        {"closed as item 12", close_with(12)},
    };
    for (const auto& [what, leave] : ways) {
        SCOPED_TRACE(what);
        set_non_defaults();
        edit_everything();
        leave();
        // Nothing clicks the proxy box here, so use_proxy keeps true from set_non_defaults, while
        // the other fields show the edits.
        EXPECT_TRUE(tarvine::configure_dialog());
        EXPECT_EQ(g.chkperiod, 2);
        EXPECT_TRUE(g.use_proxy);
        EXPECT_TRUE(g.proxy_use_ntlm);
        EXPECT_EQ(g.proxy_server, L"new.example:3128");
        EXPECT_EQ(g.proxy_user, L"new user");
        EXPECT_EQ(g.proxy_passw, L"new password");
        EXPECT_EQ(g.last_chk, 99);  // not the dialog's
        EXPECT_EQ(user.steps_left(), 0u);
    }
}

TEST_F(ConfigureDialog, DisabledProxyRowsKeepTheirValues) {
    set_non_defaults();
    edit_everything();
    user.click(use_proxy)  // clears the box: the rows grey out with the new texts in them
        .then([](const UserView& view) { EXPECT_TRUE(proxy_rows_enabled(view, false)); })
        .click(ok);
    ASSERT_TRUE(tarvine::configure_dialog());
    // The NTLM box and the texts were edited before the rows greyed out, and they are kept even
    // though use_proxy is now off.
    EXPECT_FALSE(g.use_proxy);
    EXPECT_TRUE(g.proxy_use_ntlm);
    EXPECT_EQ(g.proxy_server, L"new.example:3128");
    EXPECT_EQ(g.proxy_user, L"new user");
    EXPECT_EQ(g.proxy_passw, L"new password");
}

// End to end through the module: what start-up read is shown, what is accepted is
// stored, and the password only in protected form.
TEST_F(ConfigureDialog, TheModuleShowsTheStoreAndStoresTheAcceptedValues) {
    // The store is seeded before the restart: period 2 and last check as numbers, and the password
    // as plain text rather than the protected form the module writes.
    SettingValue period_two;
    period_two.type = far::FST_QWORD;
    period_two.number = 2;
    SettingValue plain_password;
    plain_password.type = far::FST_STRING;
    plain_password.text = L"typed-by-hand";
    SettingValue last_check;
    last_check.type = far::FST_QWORD;
    last_check.number = 12345;
    core.store_value(L"", L"chkperiod", period_two);
    core.store_value(L"", L"proxy_passw", plain_password);
    core.store_value(L"", L"last_chk", last_check);
    farhost::Plugin& module = restart_module();

    user.then([](const UserView& view) {
            EXPECT_EQ(view.item(period).list_pos, 2);
            EXPECT_EQ(view.item(password).text, L"typed-by-hand");
        })
        .click_line(period, 0)
        .click(ok);
    EXPECT_EQ(core.host().configure_plugin(module), 0);  // ConfigureW always answers 0

    const auto chkperiod = core.stored(L"", L"chkperiod");
    ASSERT_TRUE(chkperiod);
    EXPECT_EQ(chkperiod->number, 0u);
    EXPECT_EQ(core.stored(L"", L"last_chk")->number, 12345u);
    const auto stored_password = core.stored(L"", L"proxy_passw");
    ASSERT_TRUE(stored_password);
    // The password comes back as binary data, and its clear bytes must appear nowhere within it.
    EXPECT_EQ(stored_password->type, far::FST_DATA);
    const std::string clear = "typed-by-hand";
    const auto& bytes = stored_password->data;
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), clear.begin(), clear.end()), bytes.end());
    // All seven keys, including untouched ones such as last_chk and use_proxy, are written on
    // accept.
    EXPECT_EQ(stored_global_keys(), 7u);

    // The next start reads the protected password back.
    farhost::Plugin& again = restart_module();
    // The protected form written above must read back as the same text after another restart.
    user.then([](const UserView& view) { EXPECT_EQ(view.item(password).text, L"typed-by-hand"); }).esc();
    core.host().configure_plugin(again);
    // Both dialogs of this test, before and after the second restart, were shown to the scripted
    // user.
    EXPECT_EQ(user.dialogs().size(), 2u);
}

}  // namespace
