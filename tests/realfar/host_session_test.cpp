// Tarvine in the real host: loading, the menus that list it, its information screen and
// the configuration dialog with what it stores.
#include "realfar/real_host_fixture.h"

namespace realfar {
namespace {

using std::chrono::seconds;

class RealHostSession : public RealHostTest {};

TEST_F(RealHostSession, LoadsIsListedInBothMenusShowsItsIdentityAndExitsCleanly) {
    start_host();
    // start_host fails through ASSERT_TRUE, which leaves only start_host itself, so the test has
    // to stop here on its own.
    if (HasFatalFailure()) return;
    // No box of any kind over the panels after start-up.
    EXPECT_FALSE(box_over_panels(far_->screen())) << far_->screen();

    far_->key("F11");
    REALFAR_EXPECT_SCREEN("Plugin commands", 30);
    const std::string menu = far_->screen();
    // line_with gives an empty string when no row matches, and find on it yields npos, so a
    // missing menu row fails the check.
    EXPECT_NE(line_with(menu, "║  Tarvine").find("Tarvine"), std::string::npos) << menu;
    EXPECT_NE(line_with(menu, "║  Updatable").find("Updatable"), std::string::npos) << menu;

    // The plug-in's information, as the host shows it: title, GUID, module.
    far_->key("F3");
    // The GUID waited for is tarvine_guid, so the information screen shown belongs to Tarvine.
    REALFAR_EXPECT_SCREEN("6A3E2F17-9C4B-4D8E-A1F5-3B7C2D9E0F41", 30);
    const std::string info = far_->screen();
    EXPECT_NE(info.find("Tarvine.dll"), std::string::npos) << info;
    EXPECT_NE(info.find("Tarvine"), std::string::npos) << info;
    // The first Escape closes the information screen and the second the plug-ins menu, leaving the
    // panels.
    far_->keys({"Escape", "Escape"});
    ASSERT_TRUE(far_->wait_for_panels(seconds(30))) << far_->diagnostics();

    far_->key("M-S-F9");
    REALFAR_EXPECT_SCREEN("Plugins configuration", 30);
    EXPECT_NE(line_with(far_->screen(), "║  Tarvine").find("Tarvine"), std::string::npos) << far_->screen();
    // The test plug-in has no configuration entry.
    EXPECT_EQ(line_with(far_->screen(), "║  Updatable"), "") << far_->screen();
    far_->key("Escape");
    ASSERT_TRUE(far_->wait_for_panels(seconds(30))) << far_->diagnostics();

    // quit_host also fails the test when the session left crash reports.
    quit_host();
}

// Opens the configuration dialog through the host's plug-ins configuration menu.
void open_configuration(FarSession& far) {
    // As a free function it cannot use far_ or REALFAR_EXPECT_SCREEN; its ASSERT_TRUE failures
    // return only from here, so callers check HasFatalFailure afterwards.
    far.key("M-S-F9");
    ASSERT_TRUE(far.wait_for_text("Plugins configuration", seconds(30))) << far.diagnostics();
    far.key("Enter");
    ASSERT_TRUE(far.wait_for_text("Check for updates:", seconds(30))) << far.diagnostics();
}

TEST_F(RealHostSession, ConfigurationKeepsAcceptedValuesIgnoresEscAndProtectsThePassword) {
    start_host();
    if (HasFatalFailure()) return;
    open_configuration(*far_);
    if (HasFatalFailure()) return;
    EXPECT_NE(line_with(far_->screen(), "Check for updates:").find("every week"), std::string::npos);
    EXPECT_NE(line_with(far_->screen(), "[ ] Use a proxy"), "") << far_->screen();

    // Focus starts on OK; Tab twice reaches the period list (after Cancel).
    far_->keys({"Tab", "Tab", "C-Down"});
    REALFAR_EXPECT_SCREEN("│  never", 30);
    // Up then Enter picks the entry above the list's starting one; the wait below proves it is
    // every day.
    far_->keys({"Up", "Enter"});
    ASSERT_TRUE(far_->wait_until([](const std::string& s) {
        return line_with(s, "Check for updates:").find("every day") != std::string::npos;
    }, seconds(30))) << far_->diagnostics();
    // The proxy box, NTLM, then the address, user and password rows.
    far_->keys({"Tab", "Space", "Tab", "Space", "Tab", "C-y"});
    far_->type("127.0.0.1:3128");
    far_->key("Tab");
    far_->type("alice");
    far_->key("Tab");
    far_->type("Secret42");
    // Eight stars for the eight characters of Secret42 show that the field masks what was typed.
    REALFAR_EXPECT_SCREEN("********", 30);
    far_->key("Enter");
    // Back in the host's menu of configuration entries.
    ASSERT_TRUE(far_->wait_without_text("Check for updates:", seconds(30))) << far_->diagnostics();
    // Enter reopens the same entry, so the values shown are those the dialog stored.
    far_->key("Enter");
    REALFAR_EXPECT_SCREEN("Check for updates:", 30);
    const std::string reopened = far_->screen();
    EXPECT_NE(line_with(reopened, "Check for updates:").find("every day"), std::string::npos) << reopened;
    EXPECT_NE(line_with(reopened, "[x] Use a proxy"), "") << reopened;
    EXPECT_NE(line_with(reopened, "[x] NTLM authentication"), "") << reopened;
    EXPECT_NE(line_with(reopened, "Proxy address:").find("127.0.0.1:3128"), std::string::npos) << reopened;
    EXPECT_NE(line_with(reopened, "User name:").find("alice"), std::string::npos) << reopened;
    EXPECT_NE(line_with(reopened, "Password:").find("********"), std::string::npos) << reopened;

    // Changes ended with Esc are dropped.
    far_->keys({"Tab", "Tab", "C-Down", "Down", "Down", "Enter", "Tab", "Space", "Escape"});
    ASSERT_TRUE(far_->wait_without_text("Check for updates:", seconds(30))) << far_->diagnostics();
    far_->key("Enter");
    REALFAR_EXPECT_SCREEN("Check for updates:", 30);
    const std::string after_escape = far_->screen();
    EXPECT_NE(line_with(after_escape, "Check for updates:").find("every day"), std::string::npos) << after_escape;
    EXPECT_NE(line_with(after_escape, "[x] Use a proxy"), "") << after_escape;
    far_->keys({"Escape", "Escape"});
    ASSERT_TRUE(far_->wait_for_panels(seconds(30))) << far_->diagnostics();
    quit_host();

    const auto db = settings();
    ASSERT_TRUE(db->ok());
    // Yields -1 for an absent value or one not stored as a number, a value none of the checks
    // below expects.
    const auto number = [&](const char* name) {
        const auto value = db->get({}, name);
        return value && value->kind == StoredValue::Kind::number ? value->number : -1;
    };
    // every day, chosen above, is stored as period 0.
    EXPECT_EQ(number("chkperiod"), 0);
    EXPECT_EQ(number("use_proxy"), 1);
    EXPECT_EQ(number("proxy_use_ntlm"), 1);
    const auto server = db->get({}, "proxy_server");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->bytes, "127.0.0.1:3128");
    const auto user = db->get({}, "proxy_user");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->bytes, "alice");
    const auto password = db->get({}, "proxy_passw");
    ASSERT_TRUE(password);
    // The password must be a blob, and neither its plain form nor its UTF-16 form may appear in
    // it.
    EXPECT_EQ(password->kind, StoredValue::Kind::blob);
    // Secret42 as UTF-16 little-endian: 8 characters of 2 bytes give the length 16, which keeps
    // the embedded zero bytes; \000 before 4 and 2 stops the digits being read as part of the
    // escape.
    const std::string utf16("S\0e\0c\0r\0e\0t\0004\0002\0", 16);
    EXPECT_EQ(password->bytes.find("Secret42"), std::string::npos);
    EXPECT_EQ(password->bytes.find(utf16), std::string::npos);
}

}  // namespace
}  // namespace realfar
