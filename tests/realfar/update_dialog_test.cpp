// The update dialog in the real host: its lines and header in both languages, the marks,
// and a check against loopback sources.
#include <thread>

#include "realfar/real_host_fixture.h"
#include "realfar/update_sources.h"

namespace realfar {
namespace {

using std::chrono::seconds;

class RealHostUpdateDialog : public RealHostTest {
protected:
    void open_update_dialog() {
        far_->key("F11");
        ASSERT_TRUE(far_->wait_for_text("Tarvine", seconds(30))) << far_->diagnostics();
        far_->key("Enter");
        ASSERT_TRUE(far_->wait_for_text("Updatable                1.4.5.600", seconds(60))) << far_->diagnostics();
    }
    // Starts the host with the loopback sources of update_sources.h (the test plug-in's
    // custom page from the local catalogue file) and opens the update dialog.
    void open_with_loopback_sources(const testcatalogue::CatalogueServer& server) {
        {
            const auto db = settings(true);
            ASSERT_TRUE(db->ok());
            seed_loopback_sources(*db, server);
        }
        write_local_catalogue(local_catalogue_for(server));
        start_host();
        if (HasFatalFailure()) return;
        open_update_dialog();
    }
    // Esc closes the dialog, and the host quits.
    void close_and_quit() {
        far_->key("Escape");
        ASSERT_TRUE(far_->wait_for_panels(seconds(30))) << far_->diagnostics();
        quit_host();
    }
    // The dialog's list line of an entry (from the box's left border on).
    std::string list_line(const std::string& title) const {
        const std::string marked = line_with(far_->screen(), "║√ " + title);
        return marked.empty() ? line_with(far_->screen(), "║  " + title) : marked;
    }
    // The list line under the cursor, read from the colours: the host draws the
    // selected item white on black.
    std::string cursor_line() const {
        const std::string coloured = far_->coloured_screen();
        const std::string selected = line_with(coloured, "\x1b[97m\x1b[40m");
        const auto at = selected.find("\x1b[97m\x1b[40m");
        if (at == std::string::npos) return {};
        const std::string rest = selected.substr(at + 10);
        return rest.substr(0, rest.find('\x1b'));
    }
};

bool marked(const std::string& line) { return line.find("║√ ") != std::string::npos; }

TEST_F(RealHostUpdateDialog, ListsHostAndPluginsWithHeaderFollowingTheCursorAndMarksInEnglishAndRussian) {
    for (const bool russian : {false, true}) {
        SCOPED_TRACE(russian ? "Russian" : "English");
        start_host({}, russian ? std::vector<std::string>{"-set:Language.Main=Russian"} : std::vector<std::string>{});
        if (HasFatalFailure()) return;
        open_update_dialog();
        if (HasFatalFailure()) return;
        const std::string shown = far_->screen();
        // The host's line first, with the version the host reports; every line marked.
        EXPECT_NE(line_with(shown, "║√ Far Manager              3.0.0.6106  \u2192 n/a"), "") << shown;
        EXPECT_NE(line_with(shown, "║√ Updatable                1.4.5.600   \u2192 n/a"), "") << shown;
        EXPECT_NE(line_with(shown, "║√ Tarvine "), "") << shown;
        EXPECT_NE(line_with(shown, russian ? "{ Проверить } [ Установить ] [ Закрыть ]" : "{ Check } [ Install ] [ Close ]"),
                  "")
            << shown;
        EXPECT_NE(line_with(shown, russian ? "[ Настройки ] [ Сведения ]" : "[ Settings ] [ Info ]"), "") << shown;
        // The header names the entry under the cursor.
        EXPECT_NE(line_with(shown, "║                     Far Manager   "), "") << shown;
        EXPECT_NE(cursor_line().find("Far Manager"), std::string::npos) << far_->coloured_screen();
        far_->key("Down");
        ASSERT_TRUE(far_->wait_for_text("║                       Tarvine   ", seconds(30))) << far_->diagnostics();
        EXPECT_NE(cursor_line().find("Tarvine"), std::string::npos);

        // Space and Insert flip the mark and move on; the last line keeps the cursor.
        far_->key("Space");
        ASSERT_TRUE(far_->wait_for_text("║  Tarvine ", seconds(30))) << far_->diagnostics();
        EXPECT_NE(cursor_line().find("Updatable"), std::string::npos);
        EXPECT_NE(line_with(far_->screen(), "║                      Updatable   "), "") << far_->screen();
        far_->key("IC");
        ASSERT_TRUE(far_->wait_for_text("║  Updatable ", seconds(30))) << far_->diagnostics();
        EXPECT_NE(cursor_line().find("Updatable"), std::string::npos);
        far_->key("IC");
        ASSERT_TRUE(far_->wait_for_text("║√ Updatable ", seconds(30))) << far_->diagnostics();
        EXPECT_TRUE(marked(list_line("Far Manager")));
        EXPECT_FALSE(marked(list_line("Tarvine")));
        // The keypad's '*' inverts every mark.
        ASSERT_TRUE(console_key(0x6A, L'*'));
        ASSERT_TRUE(far_->wait_for_text("║√ Tarvine ", seconds(30))) << far_->diagnostics();
        EXPECT_FALSE(marked(list_line("Far Manager")));
        EXPECT_FALSE(marked(list_line("Updatable")));

        // Esc closes the dialog without asking anything.
        far_->key("Escape");
        ASSERT_TRUE(far_->wait_for_panels(seconds(30))) << far_->diagnostics();
        quit_host();
        if (HasFatalFailure()) return;
        far_.reset();
    }
}

TEST_F(RealHostUpdateDialog, CheckAgainstLoopbackSourcesRewritesLinesWarnsOfTheFailedSourceAndOffersInstall) {
    testcatalogue::CatalogueServer server;
    ASSERT_TRUE(server.start());
    serve_updatable_2_0(server, "not needed: nothing is installed");
    open_with_loopback_sources(server);
    if (HasFatalFailure()) return;

    far_->key("Enter");  // Enter in the list presses the default button: check
    // One warning, for the host's missing page: the plug-in's title over the line that
    // a check failed (it names no entry).
    REALFAR_EXPECT_SCREEN("A check for updates failed.", 60);
    const std::string warning = far_->screen();
    EXPECT_NE(line_with(warning, "╔══════════ Tarvine ══════════╗"), "") << warning;
    far_->key("Enter");
    ASSERT_TRUE(far_->wait_for_text("{ Install }", seconds(60))) << far_->diagnostics();
    const std::string checked = far_->screen();
    // The found version on the plug-in's line, still marked; the others greyed and
    // unmarked; install is now the default button.
    EXPECT_NE(line_with(checked, "║√ Updatable                1.4.5.600   \u2192 2.0 "), "") << checked;
    EXPECT_NE(line_with(checked, "║  Far Manager              3.0.0.6106  \u2192 n/a"), "") << checked;
    EXPECT_NE(line_with(checked, "║  Tarvine "), "") << checked;
    EXPECT_NE(line_with(checked, "[ Check ] { Install } [ Close ]"), "") << checked;
    EXPECT_EQ(requests(server, "/updatable/download.html"), 1);
    EXPECT_EQ(requests(server, "/far/missing.html"), 1);
    // No second warning box after the first was closed.
    EXPECT_EQ(checked.find("A check for updates failed."), std::string::npos) << checked;

    close_and_quit();
}

// The catalogue service and the host's download page as the product asks for them, at
// the addresses the environment gives in place of the official ones: the plug-in's
// version comes from the catalogue's answer, the host's from the page's release link.
TEST_F(RealHostUpdateDialog, CatalogueServiceAndHostPageAtTheAddressesTheEnvironmentGives) {
    testcatalogue::CatalogueServer server;
    ASSERT_TRUE(server.start());
    testcatalogue::CatalogueFile file;
    file.id = "7";
    file.major = "2";
    file.minor = "1";
    file.revision = "0";
    file.build = "0";
    server.set_answer(updatable_guid, testcatalogue::catalogue_answer({file}));
    server.set_page("/download.php?p=64", testcatalogue::host_download_page_text({{"30", 6200}}));
    start_host({{"TARVINE_CATALOGUE_URL", site(server)},
                {"TARVINE_HOST_PAGE_URL", site(server) + "/download.php?p=64"}});
    if (HasFatalFailure()) return;
    open_update_dialog();
    if (HasFatalFailure()) return;

    far_->key("Enter");
    ASSERT_TRUE(far_->wait_for_text("{ Install }", seconds(60))) << far_->diagnostics();
    const std::string checked = far_->screen();
    EXPECT_NE(line_with(checked, "║√ Far Manager              3.0.0.6106  \u2192 3.0.0.6200"), "") << checked;
    EXPECT_NE(line_with(checked, "║√ Updatable                1.4.5.600   \u2192 2.1 "), "") << checked;
    EXPECT_EQ(requests(server, "/download.php?p=64"), 1);
    int catalogue_requests = 0;
    for (const std::string& command : server.commands())
        catalogue_requests += command.find(updatable_guid) != std::string::npos;
    EXPECT_EQ(catalogue_requests, 1);

    close_and_quit();
}

// A slow page: while the run waits for it the progress box is in sight (the host paints
// each redraw of the dialog over it, so the plug-in draws it again), and the dialog
// afterwards shows no trace of it (a message without buttons, never closed).
TEST_F(RealHostUpdateDialog, SlowCheckShowsItsProgressBoxAndEndsWithTheDialogFreeOfIt) {
    testcatalogue::CatalogueServer server;
    ASSERT_TRUE(server.start());
    serve_updatable_2_0(server, "not needed: nothing is installed");
    server.set_latency("/updatable/download.html", std::chrono::milliseconds(4000));
    open_with_loopback_sources(server);
    if (HasFatalFailure()) return;

    const auto started = std::chrono::steady_clock::now();
    far_->key("Enter");
    REALFAR_EXPECT_SCREEN("Checking for updates", 30);
    REALFAR_EXPECT_SCREEN("A check for updates failed.", 60);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3500));
    far_->key("Enter");
    ASSERT_TRUE(far_->wait_for_text("{ Install }", seconds(60))) << far_->diagnostics();
    const std::string after = far_->screen();
    EXPECT_EQ(after.find("Checking for updates"), std::string::npos) << after;
    EXPECT_NE(line_with(after, "║√ Updatable                1.4.5.600   \u2192 2.0 "), "") << after;
    close_and_quit();
}

}  // namespace
}  // namespace realfar
