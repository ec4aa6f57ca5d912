// The settings and information dialogs of one entry: the enabling rules, the three
// warnings that keep the settings dialog open, Cancel and Esc changing nothing, the
// accepted values saved to the host's store, and the load states.
#include <functional>

#include "dialog_fixture.h"
#include "settings/plugin_settings.h"
#include "shell/plugin_identity.h"
#include "ui/entry_dialogs.h"

namespace dialog_tests {
namespace {

using farhost::UserView;
namespace box = tarvine::settings_dialog_item;

// Fixture for the settings and information dialogs, built on DialogTest: it reads item states from
// a UserView, runs the settings dialog to its end and asks the host's store whether an entry was
// written.
class EntryDialogs : public DialogTest {
protected:
    // An item counts as enabled when its disabled state is not set; index is a
    // settings_dialog_item value.
    bool enabled(const UserView& view, std::intptr_t index) { return !view.item(index).disabled(); }

    // The enabled state of items 7, 10, 11, 12, 13, 16 and 18, in that order.
    std::vector<bool> enabling(const UserView& view) {
        // The order here must match the expected vectors in the cases below, which are compared
        // element by element.
        std::vector<bool> states;
        for (std::intptr_t index : {box::nightly, box::custom_page_label, box::custom_page, box::custom_regexp_label,
                                    box::custom_regexp, box::preinst_cmd, box::postinst_cmd})
            states.push_back(enabled(view, index));
        return states;
    }

    // Callers queue the user's steps first; they play while run() blocks. Afterwards no step may
    // have missed its target and none may be left over. The result is true only when the dialog
    // was accepted.
    bool run_settings(tarvine::PluginEntry& entry) {
        tarvine::settings_ui dialog(entry);
        const bool accepted = dialog.run();
        EXPECT_TRUE(user.misfits().empty());
        EXPECT_EQ(user.steps_left(), 0u);
        return accepted;
    }

    // True only when the plug-in's root key exists and holds a subkey named by the entry's GUID
    // string, the place where accepted values are written.
    bool saved(const tarvine::PluginEntry& entry) {
        std::optional<farhost::KeyId> root = core->store().root(tarvine::plugin_guid);
        return root && core->store().open_subkey(*root, tarvine::guid_to_string(entry.guid));
    }
};

TEST_F(EntryDialogs, TheSettingsDialogShowsTheEntry) {
    tarvine::PluginEntry& entry = host_entry();
    entry.official_permit = false;
    entry.far_nightly = true;
    entry.custom_dlpage = L"https://example.org/dl";
    entry.preinst_permit = true;
    entry.preinst_cmd = L"before.cmd";
    // The checks run while the dialog is open, then Esc closes it, so run_settings returns false
    // and nothing is saved.
    user.then([&](const UserView& view) {
            EXPECT_EQ(view.dialog->width, 74);
            EXPECT_EQ(view.dialog->height, 22);
            ASSERT_EQ(view.dialog->items.size(), 22u);
            EXPECT_EQ(view.dialog->title(), L"Settings for Far Manager (v.3.0.0.6000)");
            EXPECT_EQ(view.item(box::home_page).text, L"https://www.farmanager.com");
            EXPECT_FALSE(view.item(box::home_page).has(far::DIF_READONLY));
            EXPECT_EQ(view.item(box::official).selected, 0);
            EXPECT_EQ(view.item(box::nightly).selected, 1);
            // The nightly box starts enabled for the host whatever the official box holds.
            EXPECT_EQ(enabling(view), (std::vector<bool>{true, false, false, false, false, true, false}));
            EXPECT_EQ(view.item(box::custom_page).text, L"https://example.org/dl");
            // The OK button's flags are compared as one value, so any change in its flag bits
            // shows up here.
            EXPECT_EQ(view.item(box::ok).flags, 0x300004000u);
            EXPECT_EQ(view.dialog->focus, box::ok);
            const farhost::Screen screen = view.screen();
            // The painted screen must show the box checked because far_nightly was true before the
            // dialog opened.
            EXPECT_NE(screen.text().find(L"[x] Nightly builds of Far"), std::wstring::npos) << screen.text();
        })
        .esc();
    EXPECT_FALSE(run_settings(entry));
}

TEST_F(EntryDialogs, CheckBoxesEnableWhatTheyPermit) {
    struct Case {
        const char* what;
        bool host;
        bool catalogued;
        // clicks only queues steps on the scripted user; they act once run_settings opens the
        // dialog.
        std::function<void()> clicks;
        std::vector<bool> expected;  // items 7, 10, 11, 12, 13, 16, 18
    };
    // Read from the cases: on the host one click on official disables nightly and a second click
    // enables it again, while on a plug-in nightly stays disabled. Custom enables items 10 to 13,
    // but a catalogued entry keeps its page and expression fields (11, 13) disabled while their
    // labels are enabled. Each command box enables only its own command field.
    const std::vector<Case> cases = {
        {"host: official off, then on", true, false, [&] { user.click(box::official).click(box::official); },
         {true, false, false, false, false, false, false}},
        {"host: official off", true, false, [&] { user.click(box::official); },
         {false, false, false, false, false, false, false}},
        {"plug-in: official never touches nightly", false, false, [&] { user.click(box::official).click(box::official); },
         {false, false, false, false, false, false, false}},
        {"custom on", false, false, [&] { user.click(box::custom); },
         {false, true, true, true, true, false, false}},
        {"custom on, catalogued", false, true, [&] { user.click(box::custom); },
         {false, true, false, true, false, false, false}},
        {"custom on and off", false, false, [&] { user.click(box::custom).click(box::custom); },
         {false, false, false, false, false, false, false}},
        {"commands on", false, false, [&] { user.click(box::preinst).click(box::postinst); },
         {false, false, false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty inventory before it makes its one entry.
        inventory.clear();
        tarvine::PluginEntry& entry = c.host ? host_entry() : plugin(1, L"Alpha");
        entry.in_local_catalogue = c.catalogued;
        c.clicks();
        // Queued after the clicks, so the checks see the state the clicks left behind.
        user.then([&](const UserView& view) {
                EXPECT_EQ(enabling(view), c.expected);
                // Catalogued addresses can be read, not changed.
                EXPECT_EQ(view.item(box::home_page).has(far::DIF_READONLY), c.catalogued);
                EXPECT_EQ(view.item(box::changelog).has(far::DIF_READONLY), c.catalogued);
            })
            .esc();
        // Every case leaves with Esc, so no case accepts or saves anything.
        EXPECT_FALSE(run_settings(entry));
    }
}

TEST_F(EntryDialogs, IncompleteSourcesAndCommandsWarnAndKeepTheDialogOpen) {
    struct Case {
        const char* what;
        std::function<void(tarvine::PluginEntry&)> setup;
        int warning;
    };
    // Traced: a custom source with an expression but no page gives 29; a page with no expression
    // gives 30; "v(\d+" lacks its closing parenthesis, so it does not compile and also gives 30. A
    // command box that is ticked without text gives 31 for either command, even when the other
    // command has text.
    const std::vector<Case> cases = {
        {"custom source without a page", [](tarvine::PluginEntry& e) { e.custom_permit = true; e.custom_regexp = L"v(\\d+)"; }, 29},
        {"custom source without an expression", [](tarvine::PluginEntry& e) { e.custom_permit = true; e.custom_dlpage = L"https://x/"; }, 30},
        {"an expression that does not compile", [](tarvine::PluginEntry& e) {
             e.custom_permit = true; e.custom_dlpage = L"https://x/"; e.custom_regexp = L"v(\\d+"; }, 30},
        {"a command to run before without text", [](tarvine::PluginEntry& e) { e.preinst_permit = true; }, 31},
        {"a command to run after without text", [](tarvine::PluginEntry& e) { e.postinst_permit = true; e.preinst_cmd = L"x"; }, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inventory.clear();
        tarvine::PluginEntry& entry = plugin(1, L"Alpha");
        c.setup(entry);
        // A copy of the entry taken before the run, so the check below can show the warning path
        // wrote nothing back.
        const tarvine::PluginEntry before = entry;
        // Counted before the run so the check below sees only the boxes this run adds.
        const std::size_t boxes_before = user.messages().size();
        // OK brings up the warning, answer(0) dismisses its single button, and the next step finds
        // the settings dialog still there.
        user.click(box::ok)
            .answer(0)
            .then([&](const UserView& view) {
                ASSERT_TRUE(view.dialog);
                EXPECT_EQ(view.dialog->title(), L"Settings for Alpha (v.1.1)");  // still open
            })
            .esc();
        EXPECT_FALSE(run_settings(entry));
        const auto boxes = user.messages();
        // One OK press leads to exactly one warning box.
        ASSERT_EQ(boxes.size(), boxes_before + 1);
        const farhost::HostMessage& box = boxes.back().box;
        EXPECT_TRUE(box.warning());
        EXPECT_EQ(box.title, msg(0));
        EXPECT_EQ(box.lines, std::vector<std::wstring>{msg(c.warning)});
        EXPECT_EQ(box.buttons.size(), 1u);
        EXPECT_EQ(entry.custom_permit, before.custom_permit);
        // A dialog left with Esc after a warning writes nothing to the store.
        EXPECT_FALSE(saved(entry));
    }
}

TEST_F(EntryDialogs, CancelAndEscChangeNothingAndSaveNothing) {
    // The same edits are made twice; one run ends with Esc and the other with the Cancel button.
    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        inventory.clear();
        tarvine::PluginEntry& entry = plugin(1, L"Alpha");
        // A text field and two check boxes are changed so that both kinds of value are shown to
        // stay as they were.
        user.click(box::home_page).clear_field().type(L"https://changed").click(box::custom).click(box::preinst);
        if (esc)
            user.esc();
        else
            user.click(box::cancel);
        EXPECT_FALSE(run_settings(entry));
        EXPECT_TRUE(entry.home_page_url.empty());
        EXPECT_FALSE(entry.custom_permit);
        EXPECT_FALSE(entry.preinst_permit);
        EXPECT_FALSE(saved(entry));
        EXPECT_TRUE(user.messages().empty());  // no check runs either
    }
}

TEST_F(EntryDialogs, AcceptedValuesChangeTheEntryAndAreSaved) {
    tarvine::PluginEntry& entry = host_entry();
    // Order matters: custom must be ticked before its page and expression fields take focus and
    // text, and postinst before its command field, because those fields are disabled until their
    // box is on.
    user.click(box::home_page).clear_field().type(L"https://home.example")
        .click(box::official)
        .click(box::custom)
        .click(box::custom_page).type(L"https://dl.example/page")
        .click(box::custom_regexp).type(L"Far(\\d)(\\d)b(\\d+)")
        .click(box::postinst).click(box::postinst_cmd).type(L"after.cmd")
        .click(box::ok);
    // OK passes every check here: the page, the expression and the command have text and the
    // expression compiles.
    ASSERT_TRUE(run_settings(entry));
    EXPECT_EQ(entry.home_page_url, L"https://home.example");
    EXPECT_FALSE(entry.official_permit);
    EXPECT_TRUE(entry.custom_permit);
    EXPECT_EQ(entry.custom_dlpage, L"https://dl.example/page");
    EXPECT_EQ(entry.custom_regexp, L"Far(\\d)(\\d)b(\\d+)");
    EXPECT_TRUE(entry.postinst_permit);
    EXPECT_EQ(entry.postinst_cmd, L"after.cmd");

    const std::wstring key = tarvine::guid_to_string(entry.guid);
    EXPECT_EQ(core->stored_text(key, L"home_page_url"), L"https://home.example");
    EXPECT_EQ(core->stored_text(key, L"custom_regexp"), L"Far(\\d)(\\d)b(\\d+)");
    EXPECT_EQ(core->stored_text(key, L"postinst_cmd"), L"after.cmd");
    // Check boxes are stored as numbers: official was clicked off, so 0, and custom was clicked
    // on, so 1.
    EXPECT_EQ(core->stored(key, L"official_permit")->number, 0u);
    EXPECT_EQ(core->stored(key, L"custom_permit")->number, 1u);
    EXPECT_TRUE(core->stored(key, L"far_nightly"));  // the host entry's own key

    // A plug-in stores no nightly flag; a catalogued one keeps its stored sources.
    tarvine::PluginEntry& alpha = plugin(1, L"Alpha");
    alpha.in_local_catalogue = true;
    user.click(box::official).click(box::preinst).click(box::preinst_cmd).type(L"before.cmd").click(box::ok);
    ASSERT_TRUE(run_settings(alpha));
    EXPECT_FALSE(alpha.official_permit);  // in memory until the next inventory
    const std::wstring alpha_key = tarvine::guid_to_string(alpha.guid);
    EXPECT_EQ(core->stored_text(alpha_key, L"preinst_cmd"), L"before.cmd");
    // official_permit changed in memory but is absent from the store, while preinst_cmd from the
    // same run is present.
    EXPECT_FALSE(core->stored(alpha_key, L"official_permit"));
    EXPECT_FALSE(core->stored(alpha_key, L"far_nightly"));
}

TEST_F(EntryDialogs, TheInformationDialogShowsTheEntryAndItsLoadState) {
    // The sample plug-in is loaded into the host so that entries pointing at its module can be
    // found loaded.
    ASSERT_NE(core->host().load_plugin(testing_paths::test_plugin("sample_alpha")), nullptr);
    tarvine::PluginEntry& host = host_entry();
    tarvine::PluginEntry& loaded = plugin(1, L"Alpha");
    loaded.module_path = testing_paths::test_plugin("sample_alpha");
    tarvine::PluginEntry& unloaded = plugin(2, L"Beta");
    unloaded.module_path = testing_paths::test_plugin("sample_alpha");
    unloaded.loaded = false;  // the install run unloaded it and the host did not load it again
    tarvine::PluginEntry& not_by_host = plugin(3, L"Gamma");
    // A path under the core's folder that no load_plugin call ever used, so the host has no module
    // for it.
    not_by_host.module_path = core->folder() + L"/Gamma/NotThere.dll";
    tarvine::PluginEntry& self = plugin(4, L"Tarvine");
    self.guid = tarvine::plugin_guid;

    // The expected state message for each entry: the host and the plug-in itself (its GUID set to
    // plugin_guid) count as loaded with 39, the loaded module also 39, the unloaded one 40 and the
    // one the host never loaded 41.
    const std::vector<std::pair<tarvine::PluginEntry*, int>> cases = {
        {&host, 39}, {&loaded, 39}, {&unloaded, 40}, {&not_by_host, 41}, {&self, 39}};
    for (const auto& [entry, state] : cases) {
        SCOPED_TRACE(std::string(entry->title.begin(), entry->title.end()));
        // The structured bindings are copied through init-captures, because C++17 lambdas cannot
        // capture structured bindings directly.
        user.then([&, entry = entry, state = state](const UserView& view) {
                EXPECT_EQ(view.dialog->width, 74);
                EXPECT_EQ(view.dialog->height, 15);
                ASSERT_EQ(view.dialog->items.size(), 21u);
                EXPECT_EQ(view.dialog->title(), entry->title);
                EXPECT_EQ(view.item(2).text, entry->title);
                EXPECT_EQ(view.item(12).text, entry->module_path);
                EXPECT_EQ(view.item(14).text, tarvine::guid_to_string(entry->guid));
                EXPECT_EQ(view.item(18).text, msg(state));
                for (std::intptr_t value = 2; value <= 18; value += 2)
                    EXPECT_EQ(view.item(value).flags & 0x20800000u, 0x20800000u);
                EXPECT_EQ(view.dialog->focus, 20);
            })
            .enter();
        tarvine::show_plugin_info(*entry);
        EXPECT_EQ(user.steps_left(), 0u);
    }
    EXPECT_EQ(tarvine::guid_to_string(host.guid), L"{00000000-0000-0000-0000-000000000000}");
    // A last run over the host entry checks the painted screen, not item texts, for the GUID label
    // and the state line as laid out.
    user.then([](const UserView& view) {
            const std::wstring screen = view.screen().text();
            EXPECT_NE(screen.find(L"GUID:"), std::wstring::npos) << screen;
            EXPECT_NE(screen.find(L"{00000000-0000-0000-0000-000000000000}"), std::wstring::npos) << screen;
            EXPECT_NE(screen.find(L"State:         loaded"), std::wstring::npos) << screen;
        })
        .esc();
    tarvine::show_plugin_info(host);
    // Every queued step of every run above found its target.
    EXPECT_TRUE(user.misfits().empty());
}

}  // namespace
}  // namespace dialog_tests
